#pragma once
// libcurl, opened when the first request needs it instead of before main: with what it
// links (TLS, Kerberos, LDAP, SSH, RTMP, ...) it is about a third of the shared libraries
// the game would load before its first frame, and most players' first request comes later.
// The HTTP client opens it on its worker thread. The game's package depends on it by name
// (libcurl4), since the package tools cannot see a library opened at run time.

#include <curl/curl.h>

#include <string>

namespace platform::net {

// The functions of libcurl the HTTP client calls.
struct CurlLibrary {
  decltype(&curl_global_init) global_init;
  decltype(&curl_easy_strerror) easy_strerror;
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_slist_append) slist_append;
  decltype(&curl_slist_free_all) slist_free_all;
  decltype(&curl_multi_init) multi_init;
  decltype(&curl_multi_add_handle) multi_add_handle;
  decltype(&curl_multi_remove_handle) multi_remove_handle;
  decltype(&curl_multi_perform) multi_perform;
  decltype(&curl_multi_info_read) multi_info_read;
  decltype(&curl_multi_poll) multi_poll;
  decltype(&curl_multi_wakeup) multi_wakeup;
  decltype(&curl_multi_cleanup) multi_cleanup;
  decltype(&curl_url) url;
  decltype(&curl_url_set) url_set;
  decltype(&curl_url_get) url_get;
  decltype(&curl_url_cleanup) url_cleanup;
  decltype(&curl_free) free;
};

// The Debian runtime library's file name.
inline constexpr const char* kCurlLibraryFile = "libcurl.so.4";

// The library in `file`, opened and initialised (curl_global_init) on the first call for
// that file and kept for the rest of the run; null when it cannot be opened or lacks a
// function, which is logged once with the reason. Safe to call from any thread.
const CurlLibrary* Curl(const std::string& file = kCurlLibraryFile);

}  // namespace platform::net
