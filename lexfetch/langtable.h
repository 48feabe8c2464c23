#pragma once
// The version file, the check of the downloaded table and its hand-over to
// the web server.
#include <cstddef>
#include <cstdio>

#include "timer_node.h"

// Product model named by the version file's sections and table paths.
inline constexpr const char* kLangModel = "ZK480";

// "TraditionalChinese" -> "TChinese", "SimplifiedChinese" -> "Chinese".
void lexfetch_apply_lang_alias(char* language, std::size_t size);
int lexfetch_handle_fileinfo(TimerNode* node);
// The version file's raw bytes as downloaded (UTF-16 with a byte-order
// mark): the entry of language into node; 0, or -1 when it has none.
int lexfetch_parseVersionBytes(const unsigned char* raw, std::size_t length, const char* language, TimerNode* node);
int lexfetch_parseLatestLangTblVersionInfo(std::FILE* file, const char* language, TimerNode* node);
int lexfetch_calculateFileSize(std::FILE* file, unsigned long* size);
// 1 when the downloaded table has the size and the MD5 digest of the
// version file's entry.
int lexfetch_verify_table(const TimerNode* node);
int isStringTableInFlash(const char* language);
void lexfetch_setLangFailed(const char* reason);
// Hand-over keys for the web server, saved, then "killall -SIGUSR1 httpd".
void lexfetch_handover_new_table(const char* language);
void lexfetch_load_stored_table(const char* language);
