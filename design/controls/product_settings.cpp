// The product settings of the about box (QelProductSettings.h). The addresses are
// placeholders under example.org until the project has addresses of its own.
#include "QelProductSettings.h"

const TQelProductSettings& QelProductSettings() {
  static const TQelProductSettings Settings{
      "https://qelhx.example.org/",
      "support@qelhx.example.org",
      "https://qelhx.example.org/support",
      "news.qelhx.example.org",
      "qelhx.",
      "https://qelhx.example.org/issues",
      "Copyright (c) the qelhx developers",
      {"Design-time package", "the qelhx design host team"},
      {{"Search engine", "the qelhx engine team"}, {"Documentation", "the qelhx writers"}},
  };
  return Settings;
}
