#pragma once

#include <string>
#include <vector>

namespace sw::check {

class Report;
class Session;

// A name of a unit, tower or level that some file gives and a catalogue must hold.
struct NameUse {
    std::string file;
    std::string where;
    std::string name;
};

// Names that resolve against the battle's catalogues rather than against files. The
// passes note what they meet; checkNames resolves the notes once every document is read.
struct NameUses {
    // Unit names: the loading screen's optional bundles.
    std::vector<NameUse> units;
};

void checkNames(const Session& session, Report& report, const NameUses& uses);

} // namespace sw::check
