/*
 * Answers questions about a list of voice creation receipts: whether an outcome is still open, and
 * which receipt belongs to a target or an attempt.
 */
#include "app/store/creation_receipt.h"

#include <algorithm>

namespace kelvra::app::store {

bool outcome_is_open(const CreationOutcome& outcome) {
  if (std::holds_alternative<CreationOutcome::Pending>(outcome.value) ||
      std::holds_alternative<CreationOutcome::Unknown>(outcome.value)) {
    return true;
  }
  const auto* doubao = std::get_if<CreationOutcome::Doubao>(&outcome.value);
  return doubao != nullptr && doubao->metadata.state == DoubaoVoiceState::Training;
}

const CreationReceipt* latest_receipt_for(const std::vector<CreationReceipt>& receipts,
                                          const CreationTarget& target) {
  // Searching from the back finds the latest attempt only if receipts are appended in order of
  // their start.
  const auto found = std::find_if(receipts.rbegin(), receipts.rend(),
                                  [&](const CreationReceipt& r) { return r.target == target; });
  return found == receipts.rend() ? nullptr : &*found;
}

CreationReceipt* find_receipt(std::vector<CreationReceipt>& receipts, std::string_view attempt_id) {
  const auto found = std::find_if(receipts.begin(), receipts.end(),
                                  [&](const CreationReceipt& r) { return r.attempt_id == attempt_id; });
  // The pointer refers into the caller's vector, so adding or removing receipts can invalidate it.
  return found == receipts.end() ? nullptr : &*found;
}

}  // namespace kelvra::app::store
