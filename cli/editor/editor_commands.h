// `kanvo editor`: the frame editor's and the event editor's views of a Kanvo
// object, for people who build and check games without the host application.
#pragma once

#include <string>

namespace kvs {

// Runs `kanvo editor ARGS...` (argv[0] is the subcommand) with the plug-ins
// found in `pluginDir` unless --plugins names another folder. Returns the
// command's exit code: 0 done, 1 the script has an error, 2 the command line
// is wrong, 3 a plug-in, a picture or a file failed.
int RunEditorCommand(int argc, char** argv, const std::string& pluginDir);

// The synopsis lines and the details of `kanvo --help`.
extern const char kEditorSynopsis[];
extern const char kEditorDetails[];

}  // namespace kvs
