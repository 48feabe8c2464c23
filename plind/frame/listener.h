#pragma once
// The port-5000 listener: one client at a time, each complete request
// collected in one 8192-byte buffer and handed to upnp_parse_request.
#include <cstddef>

inline constexpr int kHttpPort = 5000;
inline constexpr std::size_t kRequestBufferSize = 8192;

extern int http_sockfd;

// Never returns (exits with status 1 when the port can't be listened on).
[[noreturn]] void upnp_main();

// TCP socket with SO_REUSEADDR bound to port on 0.0.0.0; -1 on failure.
int upnp_sockeInit(int port);

// Completeness test of a received request (NUL-terminated text). On true,
// header_len is the offset of the body and content_len the declared body
// length.
bool check_http_request(const char* text, int* header_len, int* content_len);

// Serves one accepted connection until it is to be closed.
void serve_connection(int client_fd, unsigned int client_addr);
