#pragma once

namespace sw {

// Books the game's own XML-creatable types with the object factory.
void registration();

} // namespace sw
