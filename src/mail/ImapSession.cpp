/*
 * Drives one IMAP connection through libetpan and turns its result codes into ImapError. The
 * constructor opens the stream, reads the greeting, secures the connection where the account asks
 * for STARTTLS, and logs in, so a session that exists is logged in. After that the methods send
 * one command or a short series each, and Check throws for a failed one. Lists that libetpan
 * allocates are copied into plain C++ values and freed here.
 */
#include "mail/ImapSession.h"

#include <libetpan/libetpan.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace mail {
namespace {

// Fatal and parse errors count as a lost connection too: the answer was not understood, so there
// is no server text to report.
bool IsConnectionFailure(int result) {
  return result == MAILIMAP_ERROR_STREAM || result == MAILIMAP_ERROR_CONNECTION_REFUSED ||
         result == MAILIMAP_ERROR_DONT_ACCEPT_CONNECTION || result == MAILIMAP_ERROR_FATAL ||
         result == MAILIMAP_ERROR_PARSE;
}

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

// The header fields of a message as libetpan reads them; each field handed to visit.
template <typename Visit>
void VisitHeaderFields(const std::string& message, Visit visit) {
  // A text that does not parse visits nothing. The visitor returns true to stop at a field, and
  // the fields are freed afterwards, so it must copy what it keeps.
  size_t index = 0;
  mailimf_fields* fields = nullptr;
  if (mailimf_fields_parse(message.data(), message.size(), &index, &fields) != MAILIMF_NO_ERROR) return;
  for (clistiter* it = clist_begin(fields->fld_list); it; it = clist_next(it))
    if (visit(*static_cast<mailimf_field*>(clist_content(it)))) break;
  mailimf_fields_free(fields);
}

// The text of each body section in a FETCH answer.
template <typename Visit>
void VisitBodySections(clist* fetched, Visit visit) {
  for (clistiter* it = clist_begin(fetched); it; it = clist_next(it)) {
    auto* message = static_cast<mailimap_msg_att*>(clist_content(it));
    for (clistiter* at = clist_begin(message->att_list); at; at = clist_next(at)) {
      auto* item = static_cast<mailimap_msg_att_item*>(clist_content(at));
      // Items of the dynamic kind, such as flags, can come in the same answer and hold no body
      // section.
      if (item->att_type != MAILIMAP_MSG_ATT_ITEM_STATIC) continue;
      mailimap_msg_att_static* data = item->att_data.att_static;
      if (data->att_type != MAILIMAP_MSG_ATT_BODY_SECTION || !data->att_data.att_body_section->sec_body_part) continue;
      // Copied by length, not up to a NUL; the buffer belongs to the answer and goes with it.
      visit(std::string(data->att_data.att_body_section->sec_body_part, data->att_data.att_body_section->sec_length));
    }
  }
}

}  // namespace

ImapSession::ImapSession(const ImapAccount& account, const std::string& password, int timeoutSeconds)
    : account_(account) {
  imap_ = mailimap_new(0, nullptr);
  if (!imap_) throw ImapError(ImapFailureKind::Connection, "out of memory");
  mailimap_set_timeout(imap_, timeoutSeconds);
  // The destructor does not run for an object whose constructor throws, so imap_ has to be freed
  // in the catch block.
  try {
    // With STARTTLS the stream starts out plain and Connect switches it later.
    mailstream* stream = OpenImapStream(account_, account_.security == ImapSecurity::Tls, timeoutSeconds);
    int result = mailimap_connect(imap_, stream);
    // A good greeting has result codes of its own, not MAILIMAP_NO_ERROR, so Check would take them
    // for failures.
    if (result != MAILIMAP_NO_ERROR_NON_AUTHENTICATED && result != MAILIMAP_NO_ERROR_AUTHENTICATED)
      Check(result, "the server's greeting");
    Connect(password);
  } catch (...) {
    mailimap_free(imap_);
    throw;
  }
}

ImapSession::~ImapSession() { mailimap_free(imap_); }

// The order protects the password: STARTTLS must be offered, accepted and completed before LOGIN
// is sent. A server that does not offer it ends the session here instead of getting a plain login.
void ImapSession::Connect(const std::string& password) {
  if (account_.security == ImapSecurity::StartTls) {
    LoadCapabilities();
    if (!HasCapability("STARTTLS"))
      throw ImapError(ImapFailureKind::Security, "the server offers no STARTTLS, so the password would travel in plain text");
    Check(mailimap_starttls(imap_), "STARTTLS");
    // Bytes that came with the server's yes were sent before TLS: nothing may follow it.
    if (imap_->imap_stream->read_buffer_len != 0)
      throw ImapError(ImapFailureKind::Security, "the server sent data before TLS began");
    StartTlsOnStream(imap_->imap_stream, account_);
  }
  int result = mailimap_login(imap_, account_.user.c_str(), password.c_str());
  // Told apart from other refusals, so that the caller can see that the user name or password is
  // the problem.
  if (result == MAILIMAP_ERROR_LOGIN) {
    const std::string answer = imap_->imap_response ? imap_->imap_response : "";
    throw ImapError(ImapFailureKind::Login, "login refused for " + account_.user + (answer.empty() ? "" : ": " + answer));
  }
  Check(result, "LOGIN");
  // Read again because a server may offer other capabilities after the login; this also replaces a
  // list that came before TLS.
  LoadCapabilities();
}

void ImapSession::LoadCapabilities() {
  mailimap_capability_data* data = nullptr;
  Check(mailimap_capability(imap_, &data), "CAPABILITY");
  // Cleared only once the new list has arrived, so a failed command keeps the old one.
  capabilities_.clear();
  for (clistiter* it = clist_begin(data->cap_list); it; it = clist_next(it)) {
    auto* cap = static_cast<struct mailimap_capability*>(clist_content(it));
    if (cap->cap_type == MAILIMAP_CAPABILITY_NAME && cap->cap_data.cap_name)
      capabilities_.push_back(Upper(cap->cap_data.cap_name));
    else if (cap->cap_type == MAILIMAP_CAPABILITY_AUTH_TYPE && cap->cap_data.cap_auth_type)
      capabilities_.push_back("AUTH=" + Upper(cap->cap_data.cap_auth_type));
  }
  mailimap_capability_data_free(data);
}

// Names are stored in capitals and the question is raised to match, so "starttls" finds
// "STARTTLS". Login methods are stored with a prefix, as in "AUTH=PLAIN".
bool ImapSession::HasCapability(const std::string& name) const {
  return std::find(capabilities_.begin(), capabilities_.end(), Upper(name)) != capabilities_.end();
}

// Connection failures are sorted out first, because imap_response could then hold no answer to
// this command. What names the step in the message. It accepts only MAILIMAP_NO_ERROR.
void ImapSession::Check(int result, const std::string& what) {
  if (result == MAILIMAP_NO_ERROR) return;
  if (IsConnectionFailure(result)) throw ImapError(ImapFailureKind::Connection, "the connection to " + account_.host + " was lost (" + what + ")");
  const std::string answer = imap_->imap_response ? imap_->imap_response : "";
  throw ImapError(ImapFailureKind::Answer, what + ": " + (answer.empty() ? "refused by the server" : answer));
}

// In IMAP a LIST with an empty pattern asks for the hierarchy delimiter instead of for folders.
// The result is 0 when the server lists nothing.
char ImapSession::Delimiter() {
  std::vector<ImapFolder> root = ListFolders("");
  return root.empty() ? 0 : root.front().delimiter;
}

std::vector<ImapFolder> ImapSession::ListFolders(const std::string& pattern) {
  clist* listed = nullptr;
  Check(mailimap_list(imap_, "", pattern.c_str(), &listed), "LIST");
  std::vector<ImapFolder> folders;
  for (clistiter* it = clist_begin(listed); it; it = clist_next(it)) {
    auto* entry = static_cast<mailimap_mailbox_list*>(clist_content(it));
    // A folder counts as selectable unless the server marks it Noselect, as it does for names that
    // only hold other folders.
    ImapFolder folder{entry->mb_name ? entry->mb_name : "", entry->mb_delimiter, true};
    if (entry->mb_flag && entry->mb_flag->mbf_type == MAILIMAP_MBX_LIST_FLAGS_SFLAG &&
        entry->mb_flag->mbf_sflag == MAILIMAP_MBX_LIST_SFLAG_NOSELECT)
      folder.selectable = false;
    folders.push_back(std::move(folder));
  }
  mailimap_list_result_free(listed);
  return folders;
}

// Two commands: when the second is refused this throws although the folder already exists on the
// server.
void ImapSession::CreateFolder(const std::string& name) {
  Check(mailimap_create(imap_, name.c_str()), "CREATE " + name);
  // A folder nobody subscribed to stays hidden in many mail programs.
  Check(mailimap_subscribe(imap_, name.c_str()), "SUBSCRIBE " + name);
}

// Counts how often each Message-ID occurs, so two copies of a message give 2; messages without one
// are left out. The folder stays selected afterwards.
std::map<std::string, int> ImapSession::MessageIdsIn(const std::string& name) {
  Check(mailimap_select(imap_, name.c_str()), "SELECT " + name);
  std::map<std::string, int> ids;
  // An empty folder has no message 1, and a server may refuse a FETCH for it.
  if (imap_->imap_selection_info->sel_exists == 0) return ids;
  clist* headers = clist_new();
  // The list takes ownership and frees the string with free(), so it must come from strdup and not
  // be a literal.
  clist_append(headers, strdup("MESSAGE-ID"));
  // The peek form leaves the messages unread; a plain body fetch would set their Seen flag.
  mailimap_fetch_type* type = mailimap_fetch_type_new_fetch_att(
      mailimap_fetch_att_new_body_peek_section(mailimap_section_new_header_fields(mailimap_header_list_new(headers))));
  // libetpan writes 0 as "*", so this is 1:*, the whole folder.
  mailimap_set* all = mailimap_set_new_interval(1, 0);
  clist* fetched = nullptr;
  int result = mailimap_fetch(imap_, all, type, &fetched);
  // The request is freed before Check, which may throw.
  mailimap_set_free(all);
  mailimap_fetch_type_free(type);
  Check(result, "FETCH Message-ID in " + name);
  VisitBodySections(fetched, [&](const std::string& header) {
    const std::string id = MessageIdOfMessage(header);
    if (!id.empty()) ++ids[id];
  });
  mailimap_fetch_list_free(fetched);
  return ids;
}

void ImapSession::Append(const std::string& folder, const std::string& message, bool seen,
                         const std::optional<ImapDate>& date) {
  mailimap_flag_list* flags = mailimap_flag_list_new_empty();
  if (seen) mailimap_flag_list_add(flags, mailimap_flag_new_seen());
  // Without a date the server files the message under the time it arrives.
  mailimap_date_time* when = date ? mailimap_date_time_new(date->day, date->month, date->year, date->hours,
                                                           date->minutes, date->seconds, date->zone)
                                  : nullptr;
  // The result is kept until the flags and the date are freed, since Check may throw.
  int result = mailimap_append(imap_, folder.c_str(), flags, when, message.data(), message.size());
  mailimap_flag_list_free(flags);
  if (when) mailimap_date_time_free(when);
  Check(result, "APPEND");
}

// The result is dropped: the session is ending, and noexcept leaves no way to report it.
void ImapSession::Logout() noexcept { mailimap_logout(imap_); }

void ImapSession::Cut() noexcept {
  if (imap_ && imap_->imap_stream) CutStream(imap_->imap_stream);
}

// Takes a whole message or just its header lines, as MessageIdsIn passes them. The first
// Message-ID with a value is used; the text is empty when there is none or the header does not
// parse.
std::string MessageIdOfMessage(const std::string& message) {
  std::string id;
  VisitHeaderFields(message, [&](const mailimf_field& field) {
    if (field.fld_type != MAILIMF_FIELD_MESSAGE_ID || !field.fld_data.fld_message_id->mid_value) return false;
    id = field.fld_data.fld_message_id->mid_value;
    return true;
  });
  return id;
}

}  // namespace mail
