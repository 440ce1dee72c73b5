#include "shell/coin_counter.h"

#include <cstdlib>

#include "persistence/amounts.h"
#include "persistence/pref_keys.h"
#include "persistence/prefs_access.h"
#include "platform/number_format.h"
#include "platform/object.h"
#include "platform/widgets/text.h"

namespace shell {

namespace {

int StoredCoins() { return persistence::GetAmount(persistence::keys::MyCoins); }

}  // namespace

void CoinCounter::OnEnable() {
  // A count cut off by the disabling stopped with it.
  count_ = 0;
  target_ = StoredCoins();
  object().rect().setLocalScale(1.0f);
  if (auto* label = object().get<platform::Text>()) label->setText(platform::GroupedNumber(target_));
}

void CoinCounter::Start() {
  // Told in the call that changes the balance; while disabled it ignores it (OnEnable catches up).
  watch_ = persistence::Prefs().watch(persistence::keys::MyCoins.name, [this] {
    if (isActiveAndEnabled()) follow();
  });
}

void CoinCounter::OnDestroy() { watch_ = {}; }

void CoinCounter::follow() {
  const int stored = StoredCoins();
  if (stored == target_) return;
  target_ = stored;
  if (count_) StopRoutine(count_);
  count_ = StartRoutine(countTo(stored));
}

platform::Routine CoinCounter::countTo(int coins) {
  auto* label = object().get<platform::Text>();
  if (!label) co_return;
  // From what the label shows, so a count overtaken by the next change goes on smoothly.
  const int start = int(platform::ReadGroupedNumber(label->text()).value_or(coins));
  object().rect().setLocalScale(1.1f);
  for (int value : platform::CountingValues(start, coins, std::abs(coins - start) / 10)) {
    label->setText(platform::GroupedNumber(value));
    co_await platform::NextFrame();
  }
  label->setText(platform::GroupedNumber(coins));
  object().rect().setLocalScale(1.0f);
  count_ = 0;
}

}  // namespace shell
