#pragma once

#include "api/main_window.h"
#include "app/store/settings.h"
#include "app/store/shared_settings.h"
#include "app/venue/venue_view_state.h"
#include "app/workers/venue_catalog.h"

// The venue page's choices. Each runs on the UI thread, does nothing while
// a venue run is active, changes a copy of the settings, saves it, adopts it
// only once saved (a failed save keeps the old settings and says so in the
// notice) and rebuilds the page. `managed` is read by the caller from the
// access flag before the settings are locked; the functions lock
// `shared.mutex` themselves.
namespace kelvra::app::venue {

// Appends an output with the first speaker no output uses (its id,
// nothing chosen when none is free) and the first target language no output uses
// of the service in use (the first one when all are used, "en" without
// any).
void append_venue_output(store::VenueSettings& venue, const workers::VenueDeviceCatalog& catalog);

// A choice from one of the six lists: field 0 input, 1 output, 2 service,
// 3 source language, 4 target language, 5 voice; `row` on that list. A
// refused choice changes nothing and says nothing.
void choose_venue_option(api::MainWindow& window, VenueViewState& state, store::SharedSettings& shared, bool managed,
                         int field, int row);

// One change of the additional outputs.
struct VenueOutputEdit {
  enum class Kind { SetMultiOutput = 0, Add = 1, Remove = 2, Choose = 3 };
  Kind kind = Kind::SetMultiOutput;
  bool multi_output = false;  // SetMultiOutput
  int output = -1;            // Remove, Choose: 0 is the first additional output
  int field = -1;             // Choose: 1 speaker, 4 target language
  int row = -1;               // Choose: row on that output's list
};

void edit_venue_outputs(api::MainWindow& window, VenueViewState& state, store::SharedSettings& shared, bool managed,
                        const VenueOutputEdit& edit);

// Exchanges source and target when the swap is offered.
void swap_venue_languages(api::MainWindow& window, VenueViewState& state, store::SharedSettings& shared, bool managed);

// Saves the stored venue with its languages repaired, when they need it;
// nothing while a venue run is active.
void normalize_venue_settings(api::MainWindow& window, VenueViewState& state, store::SharedSettings& shared, bool managed);

}  // namespace kelvra::app::venue
