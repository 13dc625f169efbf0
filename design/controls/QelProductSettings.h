// The product's own texts shown by the about box: addresses, legal notice, credits.
// Kept in one place (product_settings.cpp), so that a product changes them there.
#pragma once
#include "rtl/System.h"

struct TQelCredit {
  const char* Title;
  const char* Line;
};

struct TQelProductSettings {
  const char* WebSite;          // caption and target of the web site link
  const char* SupportMail;      // the support mail address (opened as mailto:)
  const char* SupportSite;      // the support web site
  const char* NewsServer;       // news server of the product's groups
  const char* NewsGroupPrefix;  // common prefix of the group names
  const char* IssueTracker;     // the issue tracker's web address
  const char* LegalNotice;
  TQelCredit DesignCredit;      // the first credit panel
  TQelCredit ToolsCredits[2];   // the second credit panel
};

const TQelProductSettings& QelProductSettings();
