#pragma once

#include <string>

#include "api/main_window.h"
#include "base/result.h"

// The venue page's run handlers. Each runs on the UI thread with the window
// alive (the installer's guard makes sure) and says what went wrong through
// the controller's notice.
namespace kelvra::app::venue {

struct VenueContext;
struct VenueRequests;

// Stops the run (also before the worker has answered) and brings its
// history record up to date.
void stop_venue(api::MainWindow& window, VenueContext& context);

// Page 0 (meeting) stops the venue, page 2 (venue) stops a meeting
// translation: one kind of interpretation at a time.
void venue_page_changed(api::MainWindow& window, VenueContext& context, int page);

void clear_venue_starting(api::MainWindow& window, VenueContext& context);

// The current run's record as a transcript in the Downloads folder.
void export_venue_record(api::MainWindow& window, VenueContext& context);
void open_venue_record(api::MainWindow& window, VenueContext& context);

// Stores a key through the window's key handler and says how it went.
void save_venue_personal_key(api::MainWindow& window, const VenueRequests& requests, int service,
                             const std::string& key);

// Signed in: the recharge page; otherwise the sign-in dialog.
void open_recharge_or_sign_in(api::MainWindow& window, const VenueRequests& requests);

// At exit: stops the run and brings its record up to date.
Status sync_venue_history(VenueContext& context);

}  // namespace kelvra::app::venue
