// The program-file commands: `save`, `asave`, `load`, `append`, and `run` with a file name. Each
// is entered with m.run.pc after its token; a false result ends the direct line or the run (the
// prompt follows when m.run.exit says so).
#pragma once

namespace kestra {
struct Machine;
}

namespace kestra::files {

/// `save` name [`,"a"`]: the coded form, or the text form with "a".
bool execSave(Machine& m);
/// `asave` name: the text form.
bool execAsave(Machine& m);
/// `load` [name].
bool execLoad(Machine& m);
/// `append` [name].
bool execAppend(Machine& m);
/// `run` [name]: without a name as the run statement always was; with one, loads the file and
/// runs it.
bool execRunFile(Machine& m);

}  // namespace kestra::files
