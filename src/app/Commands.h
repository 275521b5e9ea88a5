#pragma once
// The subcommands of quire. Each takes the arguments after its name and returns the exit
// status; none needs a display.
#include <optional>
#include <string>
#include <vector>

#include "mail/MailboxPlan.h"

int RunShowCommand(int argc, char** argv);
int RunListCommand(int argc, char** argv);
int RunPrintCommand(int argc, char** argv);
int RunExportCommand(int argc, char** argv);
// export --mbox / --eml: the arguments ask for mailboxes rather than text files.
bool IsMailboxExport(int argc, char** argv);
int RunMailboxExportCommand(int argc, char** argv);
// Names on standard error what the plan of a mailbox export could not take; false when a
// folder or file was left out.
bool ReportPlanProblems(const platform::DriveTable& drives, const std::vector<mail::PlanProblem>& problems);
// export --imap: the arguments ask for an upload into a mail account. quire hands it to the
// program quire-imap (RunImapExportProgram), which runs RunImapExportCommand.
bool IsImapExport(int argc, char** argv);
int RunImapExportProgram(int argc, char** argv);
int RunImapExportCommand(int argc, char** argv);
// The desktop program; argv[1], when given, is a host directory to show or a message file
// to open.
int RunGui(int argc, char** argv);
