#pragma once

#include <chrono>
#include <optional>
#include <stop_token>

namespace kelvra {

// A share of time that one thread may spend waiting on outside peers (the
// sound server, a program that asks it) over a stretch of its work, and the
// stop that ends those waits at once. The start-up gives all its reads of
// the server one such share without every layer between it and the waits
// carrying a deadline: each wait takes what is left, and the time it waited
// is gone for the next. Waits on a thread without a budget keep their own
// limits. Budgets nest; the innermost holds.
class ScopedWaitBudget {
 public:
  ScopedWaitBudget(std::chrono::milliseconds share, std::stop_token stop);
  ~ScopedWaitBudget();
  ScopedWaitBudget(const ScopedWaitBudget&) = delete;
  ScopedWaitBudget& operator=(const ScopedWaitBudget&) = delete;

  // Whether the waits used up what there was, or the stop came.
  bool exhausted() const;

 private:
  friend class BudgetedWait;
  std::chrono::steady_clock::duration left_;
  std::stop_token stop_;
  ScopedWaitBudget* outer_;
  int waits_under_way_ = 0;
};

// One wait of the calling thread under its budget, if it has one: it ends
// by `deadline()`, the earlier of its own deadline and what the budget has
// left, or once `stop()` is requested. The time until it is destroyed is
// taken from the budget (a wait inside another is not counted twice).
class BudgetedWait {
 public:
  explicit BudgetedWait(std::chrono::steady_clock::time_point own_deadline);
  ~BudgetedWait();
  BudgetedWait(const BudgetedWait&) = delete;
  BudgetedWait& operator=(const BudgetedWait&) = delete;

  std::chrono::steady_clock::time_point deadline() const { return deadline_; }
  // The budget's stop; a token that is never requested without a budget.
  std::stop_token stop() const;
  // The deadline has passed, or the stop was requested.
  bool over() const;
  // Whether the calling thread has a budget.
  bool budgeted() const { return budget_ != nullptr; }

 private:
  ScopedWaitBudget* budget_;
  std::chrono::steady_clock::time_point started_;
  std::chrono::steady_clock::time_point deadline_;
};

}  // namespace kelvra
