/*
 * Links each thread's budgets into a stack through a thread-local pointer. A BudgetedWait takes
 * the innermost budget when it is built and charges its own lifetime to it when destroyed, so the
 * budget must outlive the wait.
 */
#include "base/wait_budget.h"

#include <algorithm>

namespace kelvra {
namespace {

using Clock = std::chrono::steady_clock;

thread_local ScopedWaitBudget* current_budget = nullptr;

}  // namespace

ScopedWaitBudget::ScopedWaitBudget(std::chrono::milliseconds share, std::stop_token stop)
    : left_(share), stop_(std::move(stop)), outer_(current_budget) {
  current_budget = this;
}

ScopedWaitBudget::~ScopedWaitBudget() { current_budget = outer_; }

bool ScopedWaitBudget::exhausted() const {
  return left_ <= Clock::duration::zero() || stop_.stop_requested();
}

BudgetedWait::BudgetedWait(Clock::time_point own_deadline)
    : budget_(current_budget), started_(Clock::now()), deadline_(own_deadline) {
  if (budget_ == nullptr) return;
  ++budget_->waits_under_way_;
  // left_ drops below zero when a wait overruns; the clamp then makes the deadline the start
  // itself.
  deadline_ = std::min(deadline_, started_ + std::max(budget_->left_, Clock::duration::zero()));
}

BudgetedWait::~BudgetedWait() {
  if (budget_ == nullptr) return;
  // Only the last wait to end pays. With properly nested waits that is the outermost, whose span
  // covers the others.
  if (--budget_->waits_under_way_ == 0) budget_->left_ -= Clock::now() - started_;
}

std::stop_token BudgetedWait::stop() const { return budget_ != nullptr ? budget_->stop_ : std::stop_token{}; }

bool BudgetedWait::over() const {
  return Clock::now() >= deadline_ || (budget_ != nullptr && budget_->stop_.stop_requested());
}

}  // namespace kelvra
