// qel builder: opens the visual search builder on a refine component, prints the
// values taken over on OK, or saves a picture of the dialog (--screenshot).
// Tested by tests/apps/qel/qel_builder_test.cpp.
#include <iostream>
#include <memory>
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include <QtCore/QTimer>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include "builder/Qelrveformunit.h"
#include "cli_support.h"
#include "commands.h"

namespace {

struct TBuilderSettings {
  std::string Template;
  bool Tree = false;
  bool MatchCase = false;
  bool WholeWords = false;
  int Options = QelHxDefaultDialogOptions;
  std::string Screenshot;
};

// Without a display a screenshot run still works, on Qt's offscreen platform; an
// interactive run would wait for a user who cannot see the dialog.
void ChoosePlatform(const TBuilderSettings& S) {
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
  if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return;
  if (S.Screenshot.empty())
    throw TUsageError("no display to show the dialog on (set DISPLAY, or use --screenshot)");
  qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Once the dialog shows and its tree has been built from the template, saves the
// picture and closes the dialog with Cancel.
void ScheduleScreenshot(TQelRVEForm* Form, const std::string& File, bool& Saved) {
  auto* Poll = new QTimer;
  Poll->setInterval(20);
  QObject::connect(Poll, &QTimer::timeout, [Poll, Form, File, &Saved] {
    if (!Form->Modal() || Form->UpdateTimer->Active()) return;
    Poll->stop();
    Poll->deleteLater();
    Form->VETree->Repaint();
    Saved = Form->Widget()->grab().save(QString::fromStdString(File), "PNG");
    Form->SetModalResult(mrCancel);
  });
  Poll->start();
}

int RunBuilder(const TBuilderSettings& S) {
  ChoosePlatform(S);
  static int Argc = 1;
  static char Name[] = "qel";
  static char* Argv[] = {Name, nullptr};
  QApplication App(Argc, Argv);
  TQelRefine Refine(nullptr);
  Refine.SetTemplate(S.Template);
  Refine.SetMatchCase(S.MatchCase);
  Refine.SetWholeWordsOnly(S.WholeWords);
  TQelHxDialogOptions Options = TQelHxDialogOptions(S.Options);
  if (S.Tree) Options &= TQelHxDialogOptions(~QelHxDialogOption(vboSimpleInterface));
  Refine.SetDlgBuilderOptions(Options);
  bool Saved = false;
  if (!S.Screenshot.empty())
    Refine.OnDlgCustomize = TNotifyEvent(nullptr, [&](TObject* Sender) {
      ScheduleScreenshot(static_cast<TQelRVEForm*>(Sender), S.Screenshot, Saved);
    });
  bool Accepted = Refine.ShowDialog(nullptr, -1, -1);
  if (!S.Screenshot.empty() && !Saved) throw TUsageError("cannot write the screenshot " + Quote(S.Screenshot));
  if (!Accepted) return kExitNoMatch;
  nlohmann::ordered_json Out = {{"template", AnsiToUtf8(Refine.Template())},
                                {"match_case", Refine.MatchCase()},
                                {"whole_words", Refine.WholeWordsOnly()}};
  std::cout << Out.dump() << '\n';
  return kExitMatch;
}

}  // namespace

CLI::App* AddBuilderCommand(CLI::App& App, std::function<int()>& Run) {
  auto S = std::make_shared<TBuilderSettings>();
  CLI::App* Cmd = App.add_subcommand("builder", "Open the visual search builder dialog");
  Cmd->add_option("--template", S->Template, "The expression the dialog starts with");
  Cmd->add_flag("--tree", S->Tree, "Open in tree mode (clears the simple-interface option)");
  Cmd->add_flag("--match-case", S->MatchCase, "Start with Match Case checked");
  Cmd->add_flag("--whole-words", S->WholeWords, "Start with Whole Words checked");
  Cmd->add_option("--options", S->Options, "The dialog option set (DlgBuilderOptions)")
      ->check(CLI::Range(0, 0xFFFF))
      ->capture_default_str();
  Cmd->add_option("--screenshot", S->Screenshot,
                  "Save a PNG of the dialog once its tree is built, then close it with Cancel");
  Cmd->footer("On OK prints {\"template\": ..., \"match_case\": ..., \"whole_words\": ...} and exits 0;\n"
              "on Cancel exits 1.\n\n"
              "Example: qel builder --template 'apple AND (pear OR plum)' --tree");
  Run = [S] { return RunBuilder(*S); };
  return Cmd;
}
