#pragma once

#include <string>

namespace sw::check {

class Report;
class Session;

// Whether the game can read the document at all: a plain file that is not well-formed (with
// the parser's line and column), an enciphered twin that is damaged or holds no record of
// the document, a twin that no longer matches its plain file. False when the game reads an
// empty document.
bool checkReadable(const Session& session, Report& report, const std::string& documentPath);

} // namespace sw::check
