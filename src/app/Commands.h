#pragma once
// The subcommands of quire. Each takes the arguments after its name and returns the exit
// status; none needs a display.
int RunShowCommand(int argc, char** argv);
int RunListCommand(int argc, char** argv);
int RunPrintCommand(int argc, char** argv);
int RunExportCommand(int argc, char** argv);
// export --mbox / --eml: the arguments ask for mailboxes rather than text files.
bool IsMailboxExport(int argc, char** argv);
int RunMailboxExportCommand(int argc, char** argv);
// The desktop program; argv[1], when given, is a host directory to show or a message file
// to open.
int RunGui(int argc, char** argv);
