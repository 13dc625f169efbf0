// Search options' change notification and update batches, the dialog base
// component's defaults and unbinding, and the string table of the search components.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include "components/Qelsearchbase.h"
#include "components/Qelsearchconsts.h"

namespace {

// Counts notifications and records the value seen at each, so a test can tell a
// notification sent before the store from one sent after it.
struct TChangeSpy {
  int Calls = 0;
  bool LastMatchCase = false;
  TObject* LastSender = nullptr;
  void Bind(TQelSearchOptions& Options) {
    Options.OnChange = TNotifyEvent(nullptr, [this, &Options](TObject* Sender) {
      ++Calls;
      LastSender = Sender;
      LastMatchCase = Options.MatchCase();
    });
  }
};

TEST(SearchOptionsTest, SettersNotifyOnlyOnChangeAndAfterStoring) {
  TQelSearchOptions Options;
  TChangeSpy Spy;
  Spy.Bind(Options);
  Options.SetMatchCase(false);
  Options.SetNearestLength(50);
  Options.SetWholeWordsOnly(false);
  EXPECT_EQ(Spy.Calls, 0) << "equal values notify nothing";
  Options.SetMatchCase(true);
  EXPECT_EQ(Spy.Calls, 1);
  EXPECT_TRUE(Spy.LastMatchCase) << "the receiver reads the new value";
  EXPECT_EQ(Spy.LastSender, &Options);
  Options.SetNearestLength(-7);  // not limited
  EXPECT_EQ(Options.NearestLength(), -7);
  EXPECT_EQ(Spy.Calls, 2);
}

TEST(SearchOptionsTest, UpdateBatchesNotifyOnceOrNotAtAll) {
  struct Row { const char* Name; int Begins; bool Notify; bool Changes; int Expected; };
  const Row Rows[] = {
      {"three changes, silent end", 1, false, true, 0},
      {"three changes, notifying end", 1, true, true, 1},
      {"no change, notifying end", 1, true, false, 1},
      {"begun twice, one end", 2, true, true, 1},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TQelSearchOptions Options;
    TChangeSpy Spy;
    Spy.Bind(Options);
    for (int I = 0; I < R.Begins; ++I) Options.BeginUpdate();
    if (R.Changes) {
      Options.SetNearestLength(10);
      Options.SetMatchCase(true);
      Options.SetWholeWordsOnly(true);
    }
    Options.EndUpdate(R.Notify);
    EXPECT_EQ(Spy.Calls, R.Expected);
    Options.SetNearestLength(11);  // a flag, not a counter: notifications are on again
    EXPECT_EQ(Spy.Calls, R.Expected + 1);
  }
}

// A descendant that counts the changes reaching the virtual GetChange.
class TCountingDlgComponent : public TQelSearchBaseDlgComponent {
public:
  explicit TCountingDlgComponent(int* Calls) : TQelSearchBaseDlgComponent(nullptr), FCalls(Calls) {}
  void GetChange(TObject*) override { ++*FCalls; }
private:
  int* FCalls;
};

TEST(SearchBaseDlgComponentTest, DefaultsAndInertTemplate) {
  int Calls = 0;
  TCountingDlgComponent Component(&Calls);
  EXPECT_EQ(Component.DlgBuilderOptions(), 339);
  for (TQelHxDialogOption Member : {vboShowEvaluateButton, vboShowCancelButton,
                                    vboShowOptionsPage, vboCenterDialog, vboSimpleInterface})
    EXPECT_TRUE(QelHxHasDialogOption(Component.DlgBuilderOptions(), Member));
  TQelSearchBaseDlgComponent& Base = Component;
  Base.SetTemplate("apple");
  EXPECT_EQ(Base.GetTemplate(), "");
  EXPECT_EQ(Component.SearchOptions()->NearestLength(), 50);
}

TEST(SearchBaseDlgComponentTest, OptionChangesReachTheOverrideAndDestructionDoesNot) {
  int Calls = 0;
  {
    TCountingDlgComponent Component(&Calls);
    TQelSearchOptions* Options = Component.SearchOptions();
    Options->SetMatchCase(true);
    EXPECT_EQ(Calls, 1);

    TQelSearchOptions Source;
    Source.SetNearestLength(9);
    Source.SetWholeWordsOnly(true);
    Source.SetMatchCase(true);
    Component.SetSearchOptions(&Source);
    EXPECT_EQ(Calls, 2) << "one notification for the whole copy";
    EXPECT_EQ(Component.SearchOptions(), Options) << "the owned object stays the same";
    EXPECT_EQ(Options->NearestLength(), 9);
    EXPECT_TRUE(Options->WholeWordsOnly());
    Component.SetSearchOptions(&Source);
    EXPECT_EQ(Calls, 2) << "an identical copy changes nothing";
  }
  EXPECT_EQ(Calls, 2) << "destruction never calls GetChange";
}

// The ids of the string table, as the interface declares them.
const TQelHxStringId kStringIds[] = {
    QelHx_DBRefineDialogCloseButtonCaption, QelHx_RVEFormCaption, QelHx_RVEFormVESheetCaption,
    QelHx_RVEFormOptionsPageCaption, QelHx_RVEFormEvaluateButtonCaption, QelHx_RVEFormHELPButtonCaption,
    QelHx_RVEFormCancelButtonCaption, QelHx_RVEFormOKButtonCaption, QelHx_MathWholeCheckBoxCaption,
    QelHx_MatchCaseCheckBoxCaption, QelHx_FinishedSearchingDocument, QelHx_InvalidTemplate,
    QelHx_CriteriaCaption, QelHx_GROUP_S, QelHx_OPERATOR_S, QelHx_CorrectTemplate,
    QelHx_InCorrectTemplate, QelHx_DBRefineDialogFormCaption, QelHx_DBRefineDialogFindWhatLabelCaption,
    QelHx_DBRefineDialogDirectionGroupBoxCaption, QelHx_DBRefineDialogUpRadioButtonCaption,
    QelHx_DBRefineDialogDownRadioButtonCaption, QelHx_DBRefineDialogBuildButtonCaption,
    QelHx_DBRefineDialogFindNextButtonCaption};

// Every id has a text of its own: a row under the wrong id leaves one id empty and
// gives another two, which the texts' being distinct shows.
TEST(SearchConstsTest, EveryIdHasATextOfItsOwn) {
  QelHxRegisterSearchConsts();
  std::set<AnsiString> Texts;
  for (TQelHxStringId Id : kStringIds) {
    SCOPED_TRACE(Id);
    const AnsiString Text = LoadResString(Id);
    EXPECT_FALSE(Text.empty());
    EXPECT_TRUE(Texts.insert(Text).second) << "'" << Text << "' is under another id too";
  }
  // The texts a user reads most, as the messages and the dialog show them.
  EXPECT_EQ(LoadResString(QelHx_InvalidTemplate), "Invalid search expression");
  EXPECT_EQ(LoadResString(QelHx_RVEFormCaption), "Visual Search Builder");
  // The numbers are the interface's: other modules' tables are laid out around them.
  EXPECT_EQ(QelHx_DBRefineDialogCloseButtonCaption, 65504);
  EXPECT_EQ(QelHx_InvalidTemplate, 65523);
  EXPECT_EQ(QelHx_DBRefineDialogFindNextButtonCaption, 65535);
}

// A localisation registered after the built-in texts wins, and registering the
// built-ins again (as each search component does) keeps it, for every id.
TEST(SearchConstsTest, ALaterLocalisationWins) {
  QelHxRegisterSearchConsts();
  for (TQelHxStringId Id : kStringIds) {
    SCOPED_TRACE(Id);
    const AnsiString BuiltIn = LoadResString(Id);
    const AnsiString Localised = "localised " + std::to_string(Integer(Id));
    RegisterResString(Id, Localised);
    EXPECT_EQ(LoadResString(Id), Localised);
    QelHxRegisterSearchConsts();
    EXPECT_EQ(LoadResString(Id), Localised);
    RegisterResString(Id, BuiltIn);
    EXPECT_EQ(LoadResString(Id), BuiltIn);
  }
}

}  // namespace
