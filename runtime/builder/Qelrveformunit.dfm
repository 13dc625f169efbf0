object QelRVEForm: TQelRVEForm
  Left = 332
  Top = 444
  BorderIcons = [biSystemMenu]
  BorderStyle = bsToolWindow
  Caption = 'Visual Search Builder'
  ClientHeight = 309
  ClientWidth = 349
  Color = -2147483633
  Font.Charset = 204
  Font.Color = -2147483640
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  FormStyle = fsStayOnTop
  Position = poDesigned
  OnCreate = FormCreate
  object Panel: TPanel
    Left = 0
    Top = 0
    Width = 349
    Height = 309
    Align = alClient
    ParentColor = True
    TabOrder = 0
    object PageControl: TPageControl
      Left = 1
      Top = 1
      Width = 347
      Height = 266
      ActivePage = VESheet
      Align = alClient
      TabOrder = 0
      TabPosition = tpBottom
      object VESheet: TTabSheet
        Caption = 'Visual Editor'
        object Pages: TNotebook
          Left = 0
          Top = 2
          Width = 332
          Height = 97
          ActivePage = 'SimplePage'
          TabOrder = 0
          object SimplePage: TPage
            Left = 0
            Top = 0
            Caption = 'SimplePage'
            object SearchMemo: TMemo
              Left = 11
              Top = 9
              Width = 313
              Height = 49
              ScrollBars = ssVertical
              WantReturns = False
              TabOrder = 0
              OnChange = SearchMemoChange
            end
            object OpenBBtn: TBitBtn
              Left = 13
              Top = 64
              Width = 28
              Height = 25
              Caption = '('
              Font.Charset = 204
              Font.Color = 255
              Font.Height = -11
              Font.Name = 'MS Sans Serif'
              Font.Style = []
              ParentFont = False
              TabOrder = 1
              OnClick = OpenBBtnClick
            end
            object CloseBBtn: TBitBtn
              Left = 45
              Top = 64
              Width = 28
              Height = 25
              Caption = ')'
              Font.Color = 255
              ParentFont = False
              TabOrder = 2
              OnClick = CloseBBtnClick
            end
            object AsteriskButton: TBitBtn
              Left = 85
              Top = 64
              Width = 28
              Height = 25
              Caption = '*'
              Font.Color = 255
              ParentFont = False
              TabOrder = 3
              OnClick = AsteriskButtonClick
            end
            object QuestButton: TBitBtn
              Left = 117
              Top = 64
              Width = 28
              Height = 25
              Caption = '?'
              Font.Color = 255
              ParentFont = False
              TabOrder = 4
              OnClick = QuestButtonClick
            end
            object AndBtn: TBitBtn
              Left = 165
              Top = 64
              Width = 36
              Height = 25
              Caption = 'And'
              Font.Color = 255
              ParentFont = False
              TabOrder = 5
              OnClick = AndBtnClick
            end
            object OrBtn: TBitBtn
              Left = 205
              Top = 64
              Width = 36
              Height = 25
              Caption = 'Or'
              Font.Color = 255
              ParentFont = False
              TabOrder = 6
              OnClick = OrBtnClick
            end
            object NotBtn: TBitBtn
              Left = 245
              Top = 64
              Width = 36
              Height = 25
              Caption = 'Not'
              Font.Color = 255
              ParentFont = False
              TabOrder = 7
              OnClick = NotBtnClick
            end
            object NearBtn: TBitBtn
              Left = 285
              Top = 64
              Width = 36
              Height = 25
              Caption = 'Near'
              Font.Color = 255
              ParentFont = False
              TabOrder = 8
              OnClick = NearBtnClick
            end
          end
          object ExtPage: TPage
            Left = 0
            Top = 0
            Caption = 'ExtPage'
            object Label1: TLabel
              Left = 16
              Top = 12
              Caption = 'Search word'
            end
            object WordEdit: TEdit
              Left = 88
              Top = 7
              Width = 121
              Height = 21
              TabOrder = 0
              OnChange = WordEditChange
              OnKeyDown = WordEditKeyDown
            end
            object AddButton: TSpeedButton
              Left = 216
              Top = 8
              Width = 23
              Height = 22
              Hint = 'Add word'
              OnClick = AddButtonClick
            end
            object NOTCheckBox: TCheckBox
              Left = 248
              Top = 10
              Width = 73
              Height = 17
              Caption = 'NOT exist'
              TabOrder = 1
            end
            object ANDRadio: TRadioButton
              Left = 16
              Top = 59
              Width = 49
              Height = 17
              Caption = 'AND'
              TabOrder = 2
            end
            object ORRadio: TRadioButton
              Left = 64
              Top = 59
              Width = 41
              Height = 17
              Caption = 'OR'
              TabOrder = 3
            end
            object NEARRadio: TRadioButton
              Left = 104
              Top = 59
              Width = 57
              Height = 17
              Caption = 'NEAR'
              TabOrder = 4
              OnClick = NEARRadioClick
            end
            object AddOperatorBtn: TSpeedButton
              Left = 176
              Top = 56
              Width = 23
              Height = 22
              Hint = 'Join the selected nodes by an operator'
              OnClick = AddOperatorBtnClick
            end
            object DelBtn: TSpeedButton
              Left = 216
              Top = 56
              Width = 23
              Height = 22
              Hint = 'Delete'
              OnClick = DelBtnClick
            end
            object GroupBtn: TSpeedButton
              Left = 256
              Top = 56
              Width = 23
              Height = 22
              Hint = 'Group'
              OnClick = GroupBtnClick
            end
            object UngroupBtn: TSpeedButton
              Left = 296
              Top = 56
              Width = 23
              Height = 22
              Hint = 'Ungroup'
              OnClick = UngroupBtnClick
            end
          end
        end
        object VETree: TTreeView
          Left = 8
          Top = 104
          Width = 320
          Height = 125
          Anchors = [akLeft, akTop, akBottom]
          HideSelection = False
          Images = TreeImageList
          Indent = 19
          MultiSelect = True
          RowSelect = True
          ShowRoot = False
          TabStop = False
          TabOrder = 1
          OnChange = VETreeChange
          OnEdited = VETreeEdited
          OnEditing = VETreeEditing
          OnGetImageIndex = VETreeGetImageIndex
          OnMouseDown = VETreeMouseDown
        end
      end
      object OptionsPage: TTabSheet
        Caption = '&Options'
        object WWCheck: TCheckBox
          Left = 11
          Top = 13
          Width = 113
          Height = 17
          Caption = '&Whole Words'
          TabOrder = 0
        end
        object MCCheck: TCheckBox
          Left = 11
          Top = 34
          Width = 97
          Height = 17
          Caption = 'Match &Case'
          TabOrder = 1
        end
      end
    end
    object BottomPanel: TPanel
      Left = 1
      Top = 267
      Width = 347
      Height = 41
      Align = alBottom
      BevelOuter = bvNone
      ParentColor = True
      TabOrder = 1
      object EvaluateButton: TBitBtn
        Left = 5
        Top = 9
        Width = 70
        Height = 25
        Caption = '&Evaluate'
        TabOrder = 0
        OnClick = EvaluateButtonClick
      end
      object HelpButton: TBitBtn
        Left = 122
        Top = 10
        Width = 70
        Height = 25
        Caption = '&Help'
        TabOrder = 3
        Visible = False
      end
      object CancelButton: TBitBtn
        Left = 198
        Top = 10
        Width = 70
        Height = 25
        Cancel = True
        Caption = 'Cancel'
        ModalResult = 2
        TabOrder = 1
      end
      object OKButton: TBitBtn
        Left = 273
        Top = 10
        Width = 70
        Height = 25
        Cancel = True
        Caption = 'OK'
        Default = True
        ModalResult = 1
        TabOrder = 2
      end
    end
  end
  object TreeImageList: TImageList
  end
  object OperatorMenu: TPopupMenu
    object AND1: TMenuItem
      Tag = 1
      Caption = 'AND'
      OnClick = AND1Click
    end
    object OR1: TMenuItem
      Caption = 'OR'
      OnClick = AND1Click
    end
    object NEAR1: TMenuItem
      Tag = 2
      Caption = 'NEAR'
      OnClick = AND1Click
    end
  end
  object UpdateTimer: TTimer
    Enabled = False
    Interval = 100
    OnTimer = UpdateTimerTimer
  end
end
