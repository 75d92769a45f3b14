#include "base/defect.h"

#include "base/utility.h"

namespace marrowkit {

void raise_defect(String what) { throw Defect{marrowkit::move(what)}; }

}  // namespace marrowkit
