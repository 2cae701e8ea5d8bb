#pragma once

namespace tarnwick {

/// Each family of wizard pages registers its pages, packages and
/// controllers with the wizard class registry.
void RegisterSourcePageClasses();  // the source and target pages of single-table wizards
void RegisterSetPageClasses();     // the pages of the multi-table wizards
void RegisterSummaryPageClasses(); // the summary and convert pages

} // namespace tarnwick
