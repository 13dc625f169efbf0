// Linked to the core alone: the builder dialog's entry points must resolve there, and
// without the GUI library they answer false and leave the components as they were.
#include <cstdio>
#include "filesearch/Qelsearchfilegrep.h"

int main() {
  TQelRefine Refine(nullptr);
  Refine.SetTemplate("fox AND hound");
  TQelSearchFileGrep Grep(nullptr);
  Grep.SetDlgBuilderOptions(QelHxDialogOption(vboShowEvaluateButton));
  const bool Shown = Refine.ShowDialog(nullptr, -1, -1);
  const bool GrepShown = Grep.ShowBuilderDialog(nullptr, 10, 10);
  // ShowBuilderDialog hands its options to the internal refine component only when
  // it has a dialog to open.
  const bool Unchanged = Refine.Template() == "fox AND hound" &&
                         Grep.Refine()->DlgBuilderOptions() == QelHxDefaultDialogOptions;
  const bool Hooked = QelHxBuilderDialogHook != nullptr;
  std::printf("ShowDialog %s, ShowBuilderDialog %s, components %s, %s\n", Shown ? "true" : "false",
              GrepShown ? "true" : "false", Unchanged ? "unchanged" : "changed",
              Hooked ? "a dialog hook" : "no dialog hook");
  return !Shown && !GrepShown && Unchanged && !Hooked ? 0 : 1;
}
