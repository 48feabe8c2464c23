/*
 * Turns the downloaded version file into the node's expected path, size and digest, checks the
 * downloaded table against them, and reports the outcome through store keys and a signal to the
 * web server. lexfetch_handle_fileinfo must succeed before lexfetch_verify_table has anything to
 * compare with. The raw and converted texts share static buffers, so parsing is not reentrant.
 * Language names occur in two forms, the one plind gives and the tag, and the alias table links
 * them.
 */
#include "langtable.h"

#include <openssl/evp.h>

#include <cstring>

#include "common/lang_text.h"
#include "common/lang_version.h"
#include "common/nvram.h"
#include "common/platform.h"
#include "common/router_root.h"
#include "common/strutil.h"
#include "transfer.h"

namespace {

// Bytes of the version file beyond this size are not read.
constexpr std::size_t kVersionFileMax = 18432;
constexpr const char* kConvertedVersionFile = "/tmp/tmpfile";
constexpr int kFirstStoredTable = 9;
constexpr int kLastStoredTable = 17;

struct Alias {
  const char* name;
  const char* tag;
};
// Language names of plind and the tags the update server and the flash use.
constexpr Alias kAliases[] = {{"TraditionalChinese", "TChinese"}, {"SimplifiedChinese", "Chinese"}};

// Raw and converted version file; static, the loop runs one step at a time.
unsigned char g_raw[kVersionFileMax];
// One more byte for the line feed that ends the converted text.
char g_text[kVersionFileMax + 1];

// Owns a stream opened at a router path and closes it at the end of its scope. get is null when
// the path does not resolve or the open fails, so callers test it first.
class File {
 public:
  File(const char* router_path, const char* mode) {
    router::Path path(router_path);
    f_ = path.ok() ? std::fopen(path, mode) : nullptr;
  }
  ~File() {
    if (f_ != nullptr) std::fclose(f_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  std::FILE* get() const { return f_; }

 private:
  std::FILE* f_;
};

bool digest_is_zero(const unsigned char digest[16]) {
  for (int i = 0; i < 16; ++i)
    if (digest[i] != 0) return false;
  return true;
}

// MD5 of the rest of the file, read in blocks.
bool md5_of(std::FILE* f, unsigned char digest[16]) {
  EVP_MD_CTX* ctx = EVP_MD_CTX_create();
  if (ctx == nullptr) return false;
  bool ok = EVP_DigestInit_ex(ctx, EVP_md5(), nullptr) == 1;
  unsigned char block[16384];
  // fread returns 0 at the end of the file and also on an error, so ferror is checked before the
  // digest is accepted.
  std::size_t n;
  while (ok && (n = std::fread(block, 1, sizeof block, f)) > 0) ok = EVP_DigestUpdate(ctx, block, n) == 1;
  unsigned int len = 0;
  ok = ok && !std::ferror(f) && EVP_DigestFinal_ex(ctx, digest, &len) == 1 && len == 16;
  EVP_MD_CTX_destroy(ctx);
  return ok;
}

void signal_web_server() { platform_system("killall -SIGUSR1 httpd"); }

// The raw version file as 8-bit text in g_text; its length. An 8-bit file
// converts to nothing and so has no section.
std::size_t convert_version_file(const unsigned char* raw, std::size_t length) {
  g_text[0] = '\0';
  unicode_file_to_ascii_str(g_text, kVersionFileMax, raw, length);
  return std::strlen(g_text);
}

// Called only after a successful parse, so a failed one leaves the node's previous entry as it
// was.
void take_entry(const LangTableEntry& entry, TimerNode* node) {
  copy_text(node->tag, sizeof node->tag, entry.tag);
  copy_text(node->filePath, sizeof node->filePath, entry.filePath);
  copy_text(node->version, sizeof node->version, entry.version);
  std::memcpy(node->digest, entry.digest, sizeof node->digest);
  node->size = entry.size;
}

// Parses the converted text of g_text (length bytes) and the line feed the
// converted file ends with.
int parse_converted(std::size_t length, const char* language, TimerNode* node) {
  // The line feed takes the place of the terminating NUL, so the parser must rely on the length it
  // is given: "abc" is passed as 4 bytes. The NUL is put back afterwards to make g_text a string
  // again.
  g_text[length] = '\n';
  LangTableEntry entry{};
  int result = lang_parse_version_text(g_text, length + 1, kLangModel, language, &entry);
  g_text[length] = '\0';
  if (result != 0) return -1;
  take_entry(entry, node);
  return 0;
}

}  // namespace

// Rewrites the name in place; a name without an alias stays unchanged. No tag is itself an alias
// name, so applying this twice does no more than applying it once.
void lexfetch_apply_lang_alias(char* language, std::size_t size) {
  for (const Alias& a : kAliases)
    if (std::strcmp(language, a.name) == 0) copy_text(language, size, a.tag);
}

int lexfetch_handle_fileinfo(TimerNode* node) {
  std::size_t length = 0;
  {
    // The inner scope closes the input before the conversion starts; the one below closes the
    // output, and so flushes it, before the parse.
    File in(kLangCfgFile, "rbe");
    if (in.get() == nullptr) {
      std::printf("%s: no files!\n", kLangCfgFile);
      return -1;
    }
    length = std::fread(g_raw, 1, sizeof g_raw, in.get());
  }
  std::size_t text_len = convert_version_file(g_raw, length);
  {
    // The converted file stays behind for whoever looks into /tmp.
    File out(kConvertedVersionFile, "we");
    if (out.get() == nullptr) return -1;
    std::fputs(g_text, out.get());
    std::fputs("\n", out.get());
  }
  // This changes the global name for the rest of the run, so the later hand-over passes the tag. A
  // repeated attempt after a bad version file finds the tag already in place.
  lexfetch_apply_lang_alias(g_targetLang, sizeof g_targetLang);
  return parse_converted(text_len, g_targetLang, node);
}

int lexfetch_parseVersionBytes(const unsigned char* raw, std::size_t length, const char* language, TimerNode* node) {
  if (raw == nullptr || language == nullptr || node == nullptr) return -1;
  // Works through the same g_text as lexfetch_handle_fileinfo and overwrites its content.
  return parse_converted(convert_version_file(raw, length), language, node);
}

int lexfetch_parseLatestLangTblVersionInfo(std::FILE* file, const char* language, TimerNode* node) {
  if (file == nullptr || node == nullptr) return -1;
  LangTableEntry entry{};
  if (lang_parse_version_file(file, kLangModel, language, &entry) != 0) return -1;
  take_entry(entry, node);
  return 0;
}

int lexfetch_calculateFileSize(std::FILE* file, unsigned long* size) {
  *size = 0;
  if (std::fseek(file, 0, SEEK_END) != 0) return -1;
  long end = std::ftell(file);
  // Going back to the start matters: lexfetch_verify_table next reads the same stream for the
  // digest.
  if (end < 0 || std::fseek(file, 0, SEEK_SET) != 0) return -1;
  *size = static_cast<unsigned long>(end);
  return 0;
}

int lexfetch_verify_table(const TimerNode* node) {
  File table(kLangTblFile, "rbe");
  if (table.get() == nullptr) {
    std::printf("%s: no files!\n", kLangTblFile);
    return 0;
  }
  unsigned long size = 0;
  // An empty table is refused before any digest is computed.
  if (lexfetch_calculateFileSize(table.get(), &size) != 0 || size == 0) return 0;
  unsigned char digest[16] = {};
  bool read = md5_of(table.get(), digest);
  // A section without an md5 line leaves the digest all zero: nothing
  // matches it.
  bool digest_ok = read && !digest_is_zero(node->digest) && std::memcmp(digest, node->digest, 16) == 0;
  std::printf(digest_ok ? "caculate MD5 Matched!\n" : "Check md5 failed!\n");
  // Reported separately from the digest, so the log shows which of the two checks failed, or that
  // both did.
  if (size != node->size) std::printf("Check size failed! (%lu, expected %lu)\n", size, node->size);
  return digest_ok && size == node->size ? 1 : 0;
}

int isStringTableInFlash(const char* language) {
  // An empty name would otherwise match a slot whose stored name is empty.
  if (language == nullptr || language[0] == '\0') return 0;
  for (int n = kFirstStoredTable; n <= kLastStoredTable; ++n) {
    char key[32];
    // The slots run from mtd9_lang_name to mtd17_lang_name.
    std::snprintf(key, sizeof key, "mtd%d_lang_name", n);
    char stored[64];
    zeloNvramConfig_read(key, stored, sizeof stored);
    if (std::strcmp(stored, language) == 0) return 1;
    // The flash may hold the tag while the caller has plind's name: "SimplifiedChinese" matches a
    // slot that stores "Chinese".
    for (const Alias& a : kAliases)
      if (std::strcmp(language, a.name) == 0 && std::strcmp(stored, a.tag) == 0) return 1;
  }
  // English counts as present even when no slot names it.
  return std::strcmp(language, "English") == 0 ? 1 : 0;
}

// Both keys are set before the single save, so the failed state is stored together with its
// reason.
void lexfetch_setLangFailed(const char* reason) {
  zeloNvramConfig_set("plind_setGUILanguageState", "002");
  zeloNvramConfig_set("plind_setGUILanguageFailReason", reason);
  zeloNvramConfig_save();
}

void lexfetch_handover_new_table(const char* language) {
  zeloNvramConfig_set("lexfetch_write_gui_language", "1");
  zeloNvramConfig_set("lexfetch_new_gui_language", language);
  zeloNvramConfig_save();
  // The signal carries no data, so the keys have to be set and saved before it is sent.
  signal_web_server();
}

// Differs from lexfetch_handover_new_table in the request key: this one asks for a table already
// stored. It is called when the Internet check gives up, before any alias is applied, so the
// language is still plind's name.
void lexfetch_load_stored_table(const char* language) {
  zeloNvramConfig_set("lexfetch_load_gui_language", "1");
  zeloNvramConfig_set("lexfetch_new_gui_language", language);
  zeloNvramConfig_save();
  signal_web_server();
}
