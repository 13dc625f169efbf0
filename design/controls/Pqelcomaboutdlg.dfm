object QelAboutDlg: TQelAboutDlg
  Left = 300
  Top = 200
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = 'Info'
  ClientHeight = 409
  ClientWidth = 458
  Color = -2147483633
  ParentFont = True
  Position = poScreenCenter
  ShowHint = True
  OnClose = FormClose
  OnCreate = FormCreate
  OnShow = FormShow
  object ok: TButton
    Left = 373
    Top = 382
    Width = 77
    Height = 23
    Caption = 'OK'
    Default = True
    Cancel = True
    ModalResult = 1
    TabOrder = 0
  end
  object qelvar: TPageControl
    Left = 7
    Top = 218
    Width = 443
    Height = 159
    ActivePage = TabSheet1
    HotTrack = True
    TabOrder = 1
    object TabSheet1: TTabSheet
      Caption = 'General'
      object lblversion: TLabel
        Left = 6
        Top = 7
        Width = 4
        Height = 16
        Caption = ' '
        Font.Charset = 0
        Font.Color = 0
        Font.Height = -13
        Font.Name = 'Arial'
        Font.Style = [fsBold]
        ParentFont = False
      end
      object bv: TBevel
        Left = 6
        Top = 26
        Width = 324
        Height = 9
        Shape = bsTopLine
      end
      object lblversionExt: TLabel
        Left = 6
        Top = 32
        Width = 3
        Height = 14
        Caption = ' '
        Font.Charset = 0
        Font.Color = 0
        Font.Height = -11
        Font.Name = 'Arial'
        Font.Style = []
        ParentFont = False
      end
      object lblComponent: TLabel
        Left = 6
        Top = 48
        Width = 3
        Height = 14
        Caption = ' '
        Font.Charset = 0
        Font.Color = 0
        Font.Height = -11
        Font.Name = 'Arial'
        Font.Style = []
        ParentFont = False
      end
      object lbldesc: TLabel
        Left = 6
        Top = 75
        Width = 367
        Height = 14
        Caption = 'Visit our web site for latest updates and other related component packages:'
        Font.Charset = 0
        Font.Color = 0
        Font.Height = -11
        Font.Name = 'Arial'
        Font.Style = []
        ParentFont = False
      end
      object QelSysURLLabel1: TQelURLLabel
        Left = 154
        Top = 91
        Width = 119
        Height = 13
        Font.Charset = 0
        Font.Color = 16711680
        Font.Height = -11
        Font.Name = 'MS Sans Serif'
        Font.Style = [fsUnderline]
        ParentFont = False
      end
      object lblcopyright: TLabel
        Left = 5
        Top = 118
        Width = 149
        Height = 14
        Caption = ' '
        Font.Charset = 0
        Font.Color = 0
        Font.Height = -11
        Font.Name = 'Arial'
        Font.Style = []
        ParentFont = False
      end
    end
    object TabSheet2: TTabSheet
      Caption = 'Support'
      object lblquestion: TLabel
        Left = 7
        Top = 16
        Width = 3
        Height = 13
        Caption = ' '
      end
      object lblsupport: TQelURLLabel
        Left = 189
        Top = 34
        Width = 103
        Height = 13
        Font.Charset = 0
        Font.Color = 16711680
        Font.Height = -11
        Font.Name = 'MS Sans Serif'
        Font.Style = [fsUnderline]
        ParentFont = False
      end
      object lblsite: TLabel
        Left = 8
        Top = 64
        Width = 3
        Height = 13
        Caption = ' '
      end
      object qelurl1: TQelURLLabel
        Left = 189
        Top = 63
        Width = 101
        Height = 13
        Font.Charset = 0
        Font.Color = 16711680
        Font.Height = -11
        Font.Name = 'MS Sans Serif'
        Font.Style = [fsUnderline]
        ParentFont = False
      end
      object lblnews: TLabel
        Left = 8
        Top = 85
        Width = 3
        Height = 13
        Caption = ' '
      end
      object qelurl2: TQelURLLabel
        Left = 189
        Top = 84
        Width = 226
        Height = 13
        Font.Charset = 0
        Font.Color = 16711680
        Font.Height = -11
        Font.Name = 'MS Sans Serif'
        Font.Style = [fsUnderline]
        ParentFont = False
      end
      object Label1: TLabel
        Left = 8
        Top = 114
        Width = 134
        Height = 13
        Caption = 'Bug Tracking System (BTS):'
      end
      object QelURLLabel1: TQelURLLabel
        Left = 189
        Top = 113
        Width = 140
        Height = 13
        Font.Charset = 0
        Font.Color = 16711680
        Font.Height = -11
        Font.Name = 'MS Sans Serif'
        Font.Style = [fsUnderline]
        ParentFont = False
      end
    end
    object TabSheet3: TTabSheet
      Caption = 'Settings'
      object Label5: TLabel
        Left = 7
        Top = 7
        Width = 206
        Height = 13
        Caption = 'Enable extended Qel property/OI editors...'
      end
      object globalbox: TCheckListBox
        Left = 6
        Top = 22
        Width = 200
        Height = 95
        IntegralHeight = True
        ItemHeight = 13
        Items.Strings = (
          'TBrush property editor'
          'TCaption property editor'
          'THint property editor'
          'String property editor'
          'OI Font visualization'
          'OI Boolean visualization'
          'OI Set visualization')
        TabOrder = 0
      end
      object lblQelSettings: TLabel
        Left = 223
        Top = 7
        Width = 175
        Height = 13
        Caption = 'Qel-Tools specific property editors...'
      end
      object QelBox: TCheckListBox
        Left = 223
        Top = 22
        Width = 200
        Height = 95
        IntegralHeight = True
        ItemHeight = 13
        Items.Strings = (
          '')
        TabOrder = 1
      end
      object Label4: TLabel
        Left = 5
        Top = 119
        Width = 165
        Height = 12
        Caption = 'Restart IDE to let changes take effect.'
        Font.Charset = 0
        Font.Color = 8388608
        Font.Height = -9
        Font.Name = 'Arial'
        Font.Style = []
        ParentFont = False
      end
    end
    object TabSheet4: TTabSheet
      Caption = 'Additional Contributions'
      object QelDesign: TPanel
        Left = 98
        Top = 4
        Width = 236
        Height = 48
        BevelOuter = bvNone
        TabOrder = 1
        object Label2: TLabel
          Left = 6
          Top = 5
          Width = 230
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Font.Charset = 0
          Font.Color = 0
          Font.Height = -11
          Font.Name = 'MS Sans Serif'
          Font.Style = [fsBold]
          ParentFont = False
        end
        object Label3: TLabel
          Left = 6
          Top = 19
          Width = 230
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Font.Charset = 0
          Font.Color = 0
          Font.Height = -11
          Font.Name = 'MS Sans Serif'
          Font.Style = []
          ParentFont = False
        end
        object Bevel2: TBevel
          Left = 6
          Top = 41
          Width = 325
          Height = 2
          Shape = bsTopLine
        end
      end
      object pnlQelTools: TPanel
        Left = 96
        Top = 48
        Width = 238
        Height = 86
        BevelOuter = bvNone
        TabOrder = 0
        object QelSimpleLabel9: TLabel
          Left = 6
          Top = 5
          Width = 230
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Font.Charset = 0
          Font.Color = 0
          Font.Height = -11
          Font.Name = 'MS Sans Serif'
          Font.Style = [fsBold]
          ParentFont = False
        end
        object QelSimpleLabel14: TLabel
          Left = 6
          Top = 19
          Width = 230
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Font.Charset = 0
          Font.Color = 0
          Font.Height = -11
          Font.Name = 'MS Sans Serif'
          Font.Style = []
          ParentFont = False
        end
        object QelSimpleLabel10: TLabel
          Left = 6
          Top = 49
          Width = 230
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Font.Charset = 0
          Font.Color = 0
          Font.Height = -11
          Font.Name = 'MS Sans Serif'
          Font.Style = [fsBold]
          ParentFont = False
        end
        object QelSimpleLabel15: TLabel
          Left = 6
          Top = 63
          Width = 230
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Font.Charset = 0
          Font.Color = 0
          Font.Height = -11
          Font.Name = 'MS Sans Serif'
          Font.Style = []
          ParentFont = False
        end
        object Bevel1: TBevel
          Left = 6
          Top = 41
          Width = 325
          Height = 2
          Shape = bsTopLine
        end
      end
    end
  end
  object Panel1: TPanel
    Left = 7
    Top = 5
    Width = 444
    Height = 204
    BevelOuter = bvNone
    BorderStyle = bsSingle
    TabOrder = 2
    object Image1: TImage
      Left = 0
      Top = 0
      Width = 440
      Height = 200
      Align = alClient
    end
  end
end
