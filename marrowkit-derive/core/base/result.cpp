/*
 * Picks the message for a misread result and raises it as a defect, out of line so that result.h
 * need not include defect.h.
 */
#include "base/result.h"

#include "base/defect.h"

namespace marrowkit {

void result_misuse(bool wanted_value) {
  raise_defect(wanted_value ? "a stage read the value of a failed result"
                            : "a stage read the error of a successful result");
}

}  // namespace marrowkit
