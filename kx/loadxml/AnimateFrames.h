#pragma once

#include <string>
#include <vector>

namespace sw::xmlLoader {

// The frame names of an "Animate" frames argument, optionally bracketed:
//   [folder:units/archer/,frames:a1.png,a2.png]   names as listed, after the folder
//   [indexes:run_.png,1:12,15]                     stem + index + extension; a:b counts from
//                                                  a to b (down when a > b)
// Indexes are padded with zeros to the width of the widest index text in the whole list,
// so '8:10' gives 08, 09, 10. False (a logged content error) when the argument has neither
// list, an index list has no index, or it names more frames than any animation needs.
bool parseAnimateFrames(const std::string& argument, std::vector<std::string>& names);

} // namespace sw::xmlLoader
