// The refine component in form files: defaults write nothing, every value survives a
// round trip, About is never written.
#include <gtest/gtest.h>

#include <memory>
#include "components/Qelrefineunit.h"
#include "rtl/Filer.h"

namespace {

// About is given a text on purpose: an empty one could be left out merely for being the default.
// Comparing the whole output, rather than searching it, also catches any other property that gets
// written at its default.
TEST(RefineStreamingTest, DefaultsWriteOnlyClassAndName) {
  TQelRefine Refine(nullptr);
  Refine.SetName("Refine1");
  Refine.SetAbout("written by nobody");
  EXPECT_EQ(ComponentToText(&Refine), "object Refine1: TQelRefine\nend\n");
}

TEST(RefineStreamingTest, RoundTripKeepsEveryValue) {
  TQelRefine Source(nullptr);
  Source.SetName("Refine1");
  // Zero is not the default here, so it has to be written. A writer that skipped zeros would bring
  // the default back on loading.
  Source.SetNearestLength(0);
  Source.SetMatchCase(true);
  Source.SetWholeWordsOnly(true);
  Source.SetTemplate("(fox OR hound) AND NOT cat");
  Source.SetDlgBuilderOptions(QelHxDialogOption(vboShowHelpButton) | QelHxDialogOption(vboAutoSelect));
  Source.SetAbout("never stored");
  const AnsiString Text = ComponentToText(&Source);
  EXPECT_EQ(Text.find("About"), AnsiString::npos);
  EXPECT_NE(Text.find("NearestLength = 0"), AnsiString::npos) << Text;

  // Read without an owner, so the unique_ptr alone frees the component; Copy below only borrows
  // it.
  std::unique_ptr<TComponent> Read(ReadComponentResText(Text, nullptr));
  auto* Copy = dynamic_cast<TQelRefine*>(Read.get());
  ASSERT_NE(Copy, nullptr);
  EXPECT_EQ(Copy->Name(), "Refine1");
  EXPECT_EQ(Copy->NearestLength(), 0);
  EXPECT_TRUE(Copy->MatchCase());
  EXPECT_TRUE(Copy->WholeWordsOnly());
  EXPECT_EQ(Copy->Template(), Source.Template());
  EXPECT_EQ(Copy->DlgBuilderOptions(), Source.DlgBuilderOptions());
  EXPECT_EQ(Copy->About(), "");
  // Writing the copy again catches a difference in any written property that has no check of its
  // own above.
  EXPECT_EQ(ComponentToText(Copy), Text);
}

TEST(RefineStreamingTest, PublishedInOrder) {
  const char* const Expected[] = {"Name", "Tag", "About", "NearestLength", "MatchCase",
                                  "WholeWordsOnly", "Template", "DlgBuilderOptions",
                                  "OnDlgCustomize", "OnDlgHelpClick"};
  TQelRefine Refine(nullptr);
  std::vector<const TPropInfo*> Props = GetPropList(&Refine);
  // The count is asserted first, which keeps the index into Expected in bounds in the loop.
  ASSERT_EQ(Props.size(), std::size(Expected));
  for (std::size_t I = 0; I < Props.size(); ++I) EXPECT_EQ(Props[I]->Name, Expected[I]);
}

}  // namespace
