#pragma once

#include <iosfwd>
#include <string>

namespace sw::pack {

// Each returns the process exit status: 0 on success, 1 when something could not be done
// (every problem is logged as an input error, naming the file).

// Writes output/dat/X.dat, holding one record named "ini/X.xml", for every well-formed
// root/ini/X.xml. A twin that already holds exactly that is left untouched. With an output
// root of its own (not `root`), twins whose document is gone are removed, so output/dat
// mirrors root/ini; packing in place never removes anything.
int packRoot(const std::string& root, const std::string& output, std::ostream& out);
// One line per record: its name, a tab and the size of its decoded body.
int listRecords(const std::string& container, std::ostream& out);
// The decoded body of the first record named `name`, as raw bytes.
int extractRecord(const std::string& container, const std::string& name, std::ostream& out);

} // namespace sw::pack
