#include "app/high/high_view.h"

// A source file adding to a neighbour's namespace, indented and with its
// brace on the next line.
  namespace kelvra::app::low
  {

  int high_count() { return 1; }

  }  // namespace kelvra::app::low
