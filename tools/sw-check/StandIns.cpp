#include "sw-check/StandIns.h"

namespace sw::check {

bool isLoaderElement(const std::string& name) {
    return name == "children" || name == "items" || name == "children_nonscissor" || name == "actions" ||
           name == "events";
}

} // namespace sw::check
