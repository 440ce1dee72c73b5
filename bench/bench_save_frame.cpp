// The main-thread cost of a frame that saves a move: the keys a move writes (the saved-game
// document, its undo step and the replay text, 4-9 KB each, and a few integers) set in the
// preference store, then commit(). Measured against a bare counterpart in the same run: a
// raw SQLite transaction of the same rows on the same kind of file, on the main thread, as
// the store did before it had a writer thread (WAL, synchronous=FULL), and the same with
// synchronous=NORMAL. Each runs (disk:0) on an idle disk, (disk:1) beside a helper thread
// that writes a file and calls fdatasync in a loop, and (disk:2) with every fsync SQLite
// asks for made 40 ms slower by a VFS shim, the delay measured on a loaded disk before. One
// save per 60 Hz frame (the rest of the frame is slept off, not measured); the worst frame
// and the 99th percentile are the counters.
// Goal: no frame over 16.7 ms from saving, with or without the disk load.
//
// The files go to $BLOCKPUZZLE_BENCH_DIR, else the current folder: it must be on a real
// disk (not tmpfs), or the fsyncs cost nothing. See docs/performance.md.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "disk_load.h"
#include "platform/log.h"
#include "platform/prefs/sqlite_preferences.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kFrames = 300;  // 5 s of frames per run
constexpr auto kFramePeriod = std::chrono::microseconds(16667);
constexpr long kTmpfsMagic = 0x01021994;

fs::path MakeBenchDir() {
  const char* env = std::getenv("BLOCKPUZZLE_BENCH_DIR");
  fs::path base = env && *env ? fs::path(env) : fs::current_path();
  std::string pattern = (base / "bench-save-frame-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

// An SQLite VFS that forwards everything to the default one, but sleeps before each xSync
// while `g_syncDelay` is set: a disk whose fsync takes that long, deterministically.
std::atomic<int> g_syncDelayMs{0};
sqlite3_vfs* g_realVfs = nullptr;

struct SlowFile {
  sqlite3_file base;
  sqlite3_file* real;  // the default VFS's file, right after this struct
};
sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<SlowFile*>(f)->real; }

const sqlite3_io_methods kSlowMethods = {
    3,
    [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); },
    [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), b, n, o); },
    [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) { return Real(f)->pMethods->xWrite(Real(f), b, n, o); },
    [](sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); },
    [](sqlite3_file* f, int flags) {
      if (int ms = g_syncDelayMs.load()) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      return Real(f)->pMethods->xSync(Real(f), flags);
    },
    [](sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); },
    [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xLock(Real(f), lock); },
    [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xUnlock(Real(f), lock); },
    [](sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); },
    [](sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); },
    [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); },
    [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); },
    [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
      return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
    },
    [](sqlite3_file* f, int offset, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags); },
    [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); },
    [](sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); },
    [](sqlite3_file* f, sqlite3_int64 o, int n, void** out) { return Real(f)->pMethods->xFetch(Real(f), o, n, out); },
    [](sqlite3_file* f, sqlite3_int64 o, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), o, p); },
};

// Made the default VFS once, for the store and the raw counterpart alike; without a delay it
// only forwards.
void InstallSlowSyncVfs() {
  static sqlite3_vfs vfs = [] {
    g_realVfs = sqlite3_vfs_find(nullptr);
    sqlite3_vfs v{};
    v.iVersion = 2;
    v.szOsFile = int(sizeof(SlowFile)) + g_realVfs->szOsFile;
    v.mxPathname = g_realVfs->mxPathname;
    v.zName = "slow-sync";
    v.xOpen = [](sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
      auto* slow = reinterpret_cast<SlowFile*>(f);
      slow->real = reinterpret_cast<sqlite3_file*>(slow + 1);
      int rc = g_realVfs->xOpen(g_realVfs, name, slow->real, flags, outFlags);
      slow->base.pMethods = slow->real->pMethods ? &kSlowMethods : nullptr;
      return rc;
    };
    v.xDelete = [](sqlite3_vfs*, const char* name, int sync) { return g_realVfs->xDelete(g_realVfs, name, sync); };
    v.xAccess = [](sqlite3_vfs*, const char* name, int flags, int* out) {
      return g_realVfs->xAccess(g_realVfs, name, flags, out);
    };
    v.xFullPathname = [](sqlite3_vfs*, const char* name, int n, char* out) {
      return g_realVfs->xFullPathname(g_realVfs, name, n, out);
    };
    v.xDlOpen = [](sqlite3_vfs*, const char* name) { return g_realVfs->xDlOpen(g_realVfs, name); };
    v.xDlError = [](sqlite3_vfs*, int n, char* out) { g_realVfs->xDlError(g_realVfs, n, out); };
    v.xDlSym = [](sqlite3_vfs*, void* h, const char* sym) { return g_realVfs->xDlSym(g_realVfs, h, sym); };
    v.xDlClose = [](sqlite3_vfs*, void* h) { g_realVfs->xDlClose(g_realVfs, h); };
    v.xRandomness = [](sqlite3_vfs*, int n, char* out) { return g_realVfs->xRandomness(g_realVfs, n, out); };
    v.xSleep = [](sqlite3_vfs*, int us) { return g_realVfs->xSleep(g_realVfs, us); };
    v.xCurrentTime = [](sqlite3_vfs*, double* out) { return g_realVfs->xCurrentTime(g_realVfs, out); };
    v.xGetLastError = [](sqlite3_vfs*, int n, char* out) { return g_realVfs->xGetLastError(g_realVfs, n, out); };
    v.xCurrentTimeInt64 = [](sqlite3_vfs*, sqlite3_int64* out) {
      return g_realVfs->xCurrentTimeInt64(g_realVfs, out);
    };
    return v;
  }();
  static const bool registered = sqlite3_vfs_register(&vfs, 1) == SQLITE_OK;
  (void)registered;
}

// The texts of move `n`: each one differs from the previous move's, as a real save does.
struct Move {
  std::string game, lastMove, replay;
};
Move MakeMove(int n) {
  auto text = [n](const char* tag, size_t size) {
    std::string t = "<" + std::string(tag) + " move=\"" + std::to_string(n) + "\">";
    for (int cell = 0; t.size() < size; ++cell)
      t += "<block row=\"" + std::to_string(cell % 9) + "\" col=\"" + std::to_string((cell + n) % 9) +
           "\"><Type t=\"" + std::to_string((cell * 7 + n) % 6) + "\"/></block>";
    return t;
  };
  return {text("resources", 9000), text("resources", 7000), text("replay", 4000 + size_t(n % 50) * 100)};
}

struct FrameTimes {
  std::vector<double> ms;
  void report(benchmark::State& state) const {
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double v : sorted) sum += v;
    state.counters["p99_ms"] = sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    state.counters["worst_ms"] = sorted.empty() ? 0 : sorted.back();
    state.counters["mean_ms"] = sorted.empty() ? 0 : sum / double(sorted.size());
    state.counters["over_16ms"] = double(std::count_if(sorted.begin(), sorted.end(), [](double v) { return v > 16.7; }));
  }
};

// Runs `saveFrame(n)` once per 60 Hz frame, timing it alone; the rest of the frame is slept.
// The disk a run sees: 0 idle, 1 beside the fdatasync loop, 2 with 40 ms fsyncs.
enum Disk { idle = 0, loaded = 1, slowSync = 2 };
constexpr int kSlowSyncMs = 40;

template <typename SaveFrame>
void RunFrames(benchmark::State& state, Disk disk, const fs::path& dir, SaveFrame saveFrame) {
  std::unique_ptr<bench_support::DiskLoad> load;
  if (disk == loaded) {
    load = std::make_unique<bench_support::DiskLoad>(dir / "load.bin");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // let the load build up
  }
  g_syncDelayMs = disk == slowSync ? kSlowSyncMs : 0;
  const long syncsBefore = load ? load->syncs() : 0;
  const auto began = Clock::now();
  FrameTimes times;
  int n = 0;
  for (auto _ : state) {
    const auto frameStart = Clock::now();
    saveFrame(n++);
    const auto frameEnd = Clock::now();
    times.ms.push_back(std::chrono::duration<double, std::milli>(frameEnd - frameStart).count());
    state.SetIterationTime(std::chrono::duration<double>(frameEnd - frameStart).count());
    std::this_thread::sleep_until(frameStart + kFramePeriod);
  }
  g_syncDelayMs = 0;
  times.report(state);
  if (load) {
    const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
    state.counters["load_fdatasync_per_s"] = double(load->syncs() - syncsBefore) / seconds;
  }
}

bool OnTmpfs(const fs::path& dir) {
  struct statfs info{};
  return ::statfs(dir.c_str(), &info) == 0 && long(info.f_type) == kTmpfsMagic;
}

// A bench folder on a real disk (tmpfs never waits for a flush), or empty with the run skipped.
fs::path RealDiskBenchDir(benchmark::State& state) {
  const fs::path dir = MakeBenchDir();
  if (!dir.empty() && !OnTmpfs(dir)) return dir;
  state.SkipWithError("no bench folder on a real disk (set BLOCKPUZZLE_BENCH_DIR)");
  return {};
}

// The store: set the move's keys, commit() (hands the batch to the writer thread).
void BM_SaveFrameStore(benchmark::State& state) {
  InstallSlowSyncVfs();
  const Disk disk = Disk(state.range(0));
  const fs::path dir = RealDiskBenchDir(state);
  if (dir.empty()) return;
  platform::log::setConsoleEnabled(false);
  {
    auto prefs = platform::SqlitePreferences::Open((dir / "prefs.sqlite").string());
    std::vector<Move> moves;
    for (int i = 0; i < 64; ++i) moves.push_back(MakeMove(i));
    RunFrames(state, disk, dir, [&](int n) {
      const Move& move = moves[size_t(n % 64)];
      prefs->setString("GameDataForClasses", move.game);
      prefs->setString("lastMoveDataForClasses", move.lastMove);
      prefs->setString("ReplayForClasses", move.replay);
      prefs->setInt("currentScore_classic", n * 10);
      prefs->setInt("Key_Blockuum", n);
      prefs->setInt("GameModeForClasses", 1 + n % 2);
      prefs->commit();
    });
    // Not frame costs: how long the writer took to catch up, and the durable point of a quit.
    g_syncDelayMs = disk == slowSync ? kSlowSyncMs : 0;
    auto t0 = Clock::now();
    prefs->waitForWriter();
    auto t1 = Clock::now();
    prefs->flush();
    auto t2 = Clock::now();
    state.counters["catch_up_ms"] = std::chrono::duration<double, std::milli>(t1 - t0).count();
    g_syncDelayMs = 0;
    state.counters["flush_ms"] = std::chrono::duration<double, std::milli>(t2 - t1).count();
  }
  platform::log::setConsoleEnabled(true);
  fs::remove_all(dir);
}
BENCHMARK(BM_SaveFrameStore)->ArgName("disk")->Arg(idle)->Arg(loaded)->Arg(slowSync)->Iterations(kFrames)->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The bare counterpart: the same rows in one raw SQLite transaction on the main thread, on a
// WAL file with synchronous=FULL (range(1) = 2, the store's old setting) or NORMAL (1).
void BM_SaveFrameRawSqlite(benchmark::State& state) {
  InstallSlowSyncVfs();
  const Disk disk = Disk(state.range(0));
  const fs::path dir = RealDiskBenchDir(state);
  if (dir.empty()) return;
  sqlite3* db = nullptr;
  sqlite3_open((dir / "raw.sqlite").c_str(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  sqlite3_exec(db, state.range(1) == 2 ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL", nullptr, nullptr,
               nullptr);
  sqlite3_exec(db,
               "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, int_value INTEGER,"
               " text_value TEXT) WITHOUT ROWID",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* upsert = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT OR REPLACE INTO preferences (key, kind, int_value, text_value) VALUES (?1, ?2, ?3, ?4)",
                     -1, &upsert, nullptr);
  auto setText = [&](const char* key, const std::string& value) {
    sqlite3_bind_text(upsert, 1, key, -1, SQLITE_STATIC);
    sqlite3_bind_text(upsert, 2, "text", -1, SQLITE_STATIC);
    sqlite3_bind_null(upsert, 3);
    sqlite3_bind_text(upsert, 4, value.data(), int(value.size()), SQLITE_TRANSIENT);
    sqlite3_step(upsert);
    sqlite3_reset(upsert);
  };
  auto setInt = [&](const char* key, int value) {
    sqlite3_bind_text(upsert, 1, key, -1, SQLITE_STATIC);
    sqlite3_bind_text(upsert, 2, "int", -1, SQLITE_STATIC);
    sqlite3_bind_int(upsert, 3, value);
    sqlite3_bind_null(upsert, 4);
    sqlite3_step(upsert);
    sqlite3_reset(upsert);
  };
  std::vector<Move> moves;
  for (int i = 0; i < 64; ++i) moves.push_back(MakeMove(i));
  RunFrames(state, disk, dir, [&](int n) {
    const Move& move = moves[size_t(n % 64)];
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    setText("GameDataForClasses", move.game);
    setText("lastMoveDataForClasses", move.lastMove);
    setText("ReplayForClasses", move.replay);
    setInt("currentScore_classic", n * 10);
    setInt("Key_Blockuum", n);
    setInt("GameModeForClasses", 1 + n % 2);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  });
  sqlite3_finalize(upsert);
  sqlite3_close(db);
  fs::remove_all(dir);
}
BENCHMARK(BM_SaveFrameRawSqlite)->ArgNames({"disk", "synchronous"})->ArgsProduct({{idle, loaded, slowSync}, {2, 1}})
    ->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
