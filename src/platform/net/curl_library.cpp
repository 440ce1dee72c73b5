#include "platform/net/curl_library.h"

#include <dlfcn.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <type_traits>

#include "platform/log.h"
#include "platform/net/http_client.h"

namespace platform::net {
namespace {

// Fills every function of `lib` from the opened `handle`; the name of the first one
// missing, or "" when all are there.
std::string Bind(void* handle, CurlLibrary& lib) {
  std::string missing;
  auto bind = [&](auto& function, const char* name) {
    function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
    if (!function && missing.empty()) missing = name;
  };
  bind(lib.global_init, "curl_global_init");
  bind(lib.easy_strerror, "curl_easy_strerror");
  bind(lib.easy_init, "curl_easy_init");
  bind(lib.easy_setopt, "curl_easy_setopt");
  bind(lib.easy_getinfo, "curl_easy_getinfo");
  bind(lib.easy_cleanup, "curl_easy_cleanup");
  bind(lib.slist_append, "curl_slist_append");
  bind(lib.slist_free_all, "curl_slist_free_all");
  bind(lib.multi_init, "curl_multi_init");
  bind(lib.multi_add_handle, "curl_multi_add_handle");
  bind(lib.multi_remove_handle, "curl_multi_remove_handle");
  bind(lib.multi_perform, "curl_multi_perform");
  bind(lib.multi_info_read, "curl_multi_info_read");
  bind(lib.multi_poll, "curl_multi_poll");
  bind(lib.multi_wakeup, "curl_multi_wakeup");
  bind(lib.multi_cleanup, "curl_multi_cleanup");
  bind(lib.url, "curl_url");
  bind(lib.url_set, "curl_url_set");
  bind(lib.url_get, "curl_url_get");
  bind(lib.url_cleanup, "curl_url_cleanup");
  bind(lib.free, "curl_free");
  return missing;
}

std::unique_ptr<CurlLibrary> Open(const std::string& file) {
  const auto started = std::chrono::steady_clock::now();
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    log::error("http: {} could not be loaded ({}); every request of this run fails", file, why ? why : "no reason");
    return nullptr;
  }
  auto lib = std::make_unique<CurlLibrary>();
  if (const std::string missing = Bind(handle, *lib); !missing.empty()) {
    log::error("http: {} has no {}; every request of this run fails", file, missing);
    dlclose(handle);
    return nullptr;
  }
  if (CURLcode code = lib->global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
    log::error("http: curl_global_init failed: {}; every request of this run fails", lib->easy_strerror(code));
    return nullptr;  // the library stays open: it may hold half-made state
  }
  const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  log::info("http: {} loaded in {:.1f} ms", file, ms);
  return lib;  // kept open for the rest of the run
}

struct OpenHold {
  std::mutex mutex;
  std::condition_variable released;
  bool held = false;
};

OpenHold& Hold() {
  static auto* hold = new OpenHold;  // never freed, like the libraries (see Curl)
  return *hold;
}

void WaitWhileHeld() {
  OpenHold& hold = Hold();
  std::unique_lock lock(hold.mutex);
  if (!hold.held) return;
  if (!hold.released.wait_for(lock, std::chrono::milliseconds(kLibraryHoldCapMs), [&] { return !hold.held; }))
    log::warn("http: the start-up hold was not released in {} ms; opening libcurl now", kLibraryHoldCapMs);
}

}  // namespace

void HoldLibraryOpen() {
  std::lock_guard lock(Hold().mutex);
  Hold().held = true;
}

void ReleaseLibraryOpen() {
  {
    std::lock_guard lock(Hold().mutex);
    Hold().held = false;
  }
  Hold().released.notify_all();
}

const CurlLibrary* Curl(const std::string& file) {
  // Never freed: clients that static objects hold (Http()) still call libcurl while the
  // program's statics are destroyed, and the libraries stay open for the run anyway.
  static auto* mutex = new std::mutex;
  static auto* opened = new std::map<std::string, std::unique_ptr<CurlLibrary>>;  // null: failed
  std::lock_guard lock(*mutex);
  auto found = opened->find(file);
  if (found == opened->end()) {
    WaitWhileHeld();
    found = opened->emplace(file, Open(file)).first;
  }
  return found->second.get();
}

}  // namespace platform::net
