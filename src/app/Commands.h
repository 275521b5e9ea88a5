#pragma once
// The subcommands of quire. Each takes the arguments after its name and returns the exit
// status; none needs a display.
#include <optional>
#include <string>

int RunShowCommand(int argc, char** argv);
int RunListCommand(int argc, char** argv);
int RunPrintCommand(int argc, char** argv);
int RunExportCommand(int argc, char** argv);
// export --mbox / --eml: the arguments ask for mailboxes rather than text files.
bool IsMailboxExport(int argc, char** argv);
int RunMailboxExportCommand(int argc, char** argv);
// The DOS path of an existing host path to export; nothing, with the reason, when it is
// missing or on no drive.
std::optional<std::string> MailboxDosPath(const std::string& hostPath, std::string& problem);
// export --imap: the arguments ask for an upload into a mail account.
bool IsImapExport(int argc, char** argv);
int RunImapExportCommand(int argc, char** argv);
// The desktop program; argv[1], when given, is a host directory to show or a message file
// to open.
int RunGui(int argc, char** argv);
