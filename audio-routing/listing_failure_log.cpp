/*
 * Collapses repeated listing results into one log line per change, by comparing each result under
 * a lock with the last failure text kept for the whole process.
 */
#include "audio-routing/listing_failure_log.h"

#include <mutex>
#include <string>

#include "base/log.h"

namespace kelvra::audio_routing {
namespace {

struct ListingRecord {
  std::mutex mutex;
  std::string failing;  // the text said last; empty while the listing works
};

ListingRecord& record() {
  static ListingRecord shared;
  return shared;
}

}  // namespace

void note_listing_failure(std::string_view text) {
  ListingRecord& listing = record();
  std::lock_guard lock(listing.mutex);
  // Texts A, A, B log A once, then B. Empty text while the listing works equals the stored state
  // and logs nothing.
  if (listing.failing == text) return;
  listing.failing = text;
  log::failure("KELVRA_DEVICES {}", text);
}

void note_listing_success() {
  ListingRecord& listing = record();
  std::lock_guard lock(listing.mutex);
  if (listing.failing.empty()) return;
  listing.failing.clear();
  log::failure("KELVRA_DEVICES listing works again");
}

}  // namespace kelvra::audio_routing
