// The summary page of many maps: one self-contained HTML file (its styles
// and script inline, nothing from elsewhere), which opens by file:// from a
// disk or a share. Its links are relative to the page's folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "summary/relative_link.h"  // RelativeLink, for the page's links
#include "summary/summary_row.h"

// The page's UTF-8 bytes for `rows`, to be written at `pagePath` (a full
// Windows path), made at the local time `madeAt` ("2026-12-18 07:21:49").
std::string SummaryPageHtml(const std::vector<SummaryRow>& rows, std::u16string_view pagePath,
                            std::u16string_view madeAt);
