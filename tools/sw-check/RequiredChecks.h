#pragma once

namespace sw::check {

class Report;
class Resolver;
class Session;

// What the code names itself: the files it opens, the glyphs and frames it needs, the sound
// macros it plays, the text keys it asks for and the documents it always reads.
void checkRequired(const Session& session, const Resolver& resolver, Report& report);

// The sounds file: every entry has a name, and every sound it names is a file.
void checkSoundMacros(const Session& session, const Resolver& resolver, Report& report);

} // namespace sw::check
