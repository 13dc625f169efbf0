object QelStrEditorDlg: TQelStrEditorDlg
  Left = 301
  Top = 247
  ActiveControl = str
  BorderStyle = bsDialog
  Caption = 'String-Editor'
  ClientHeight = 201
  ClientWidth = 490
  Color = -2147483633
  Font.Charset = 1
  Font.Color = -2147483640
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Position = poScreenCenter
  object sh: TLabel
    Left = 5
    Top = 8
    Width = 38
    Height = 13
    Caption = '&String:'
    Font.Charset = 1
    Font.Color = -2147483640
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Font.Style = [fsBold]
    ParentFont = False
    Transparent = True
  end
  object str: TMemo
    Left = 5
    Top = 23
    Width = 398
    Height = 173
    Text = 'str'
    ScrollBars = ssVertical
    WantReturns = False
    TabOrder = 2
  end
  object Label2: TLabel
    Left = 293
    Top = 10
    Width = 109
    Height = 10
    Caption = 'Press Ctrl+Return for new line.'
    Font.Charset = 1
    Font.Color = 8388608
    Font.Height = -8
    Font.Name = 'Small Fonts'
    Font.Style = []
    ParentFont = False
    Transparent = True
  end
  object Bevel1: TBevel
    Left = 6
    Top = 96
    Width = 282
    Height = 6
    Shape = bsTopLine
  end
  object lh: TEdit
    Left = 6
    Top = 175
    Width = 396
    Height = 21
    Visible = False
    TabOrder = 3
  end
  object lbh: TLabel
    Left = 6
    Top = 160
    Width = 56
    Height = 13
    Caption = '&LongHint:'
    FocusControl = lh
    Font.Charset = 1
    Font.Color = -2147483640
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Font.Style = [fsBold]
    ParentFont = False
    Transparent = True
  end
  object ok: TButton
    Left = 409
    Top = 23
    Width = 76
    Height = 24
    Caption = 'OK'
    Default = True
    ModalResult = 1
    TabOrder = 0
  end
  object cancel: TButton
    Left = 409
    Top = 50
    Width = 76
    Height = 24
    Caption = 'Cancel'
    Cancel = True
    ModalResult = 2
    TabOrder = 1
  end
end
