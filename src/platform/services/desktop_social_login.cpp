#include "platform/i18n.h"
#include "platform/services/desktop_social_login.h"

#include "platform/services/install_key.h"

#include <cstdint>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/component.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/tween/tweens.h"
#include "platform/widgets/button.h"
#include "platform/widgets/fade_group.h"
#include "platform/widgets/image.h"
#include "platform/widgets/mask.h"
#include "platform/widgets/text.h"
#include "platform/widgets/text_field.h"

namespace platform {

namespace {

constexpr float kAppearSeconds = 0.25f;
constexpr float kCardRestScale = 0.85f;  // the card grows from, and shrinks back to, this
constexpr float kDisabledAlpha = 0.4f;

std::string Trimmed(const std::string& s) {
  size_t start = s.find_first_not_of(" \t");
  if (start == std::string::npos) return "";
  size_t end = s.find_last_not_of(" \t");
  return s.substr(start, end - start + 1);
}

// "desk-" + 32 hex digits of the trimmed, A-Z lower-cased name hashed with the install key.
std::string IdForName(const std::string& key, const std::string& name) {
  std::string normal;
  for (char c : Trimmed(name)) normal += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return "desk-" + KeyedHashHex(key, normal, 16);
}

std::string Joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : ",") + w;
  return out.empty() ? "(none)" : out;
}

}  // namespace

// What the client and its dialog share. The dialog and the answers posted for the next
// frame hold it weakly, so they do nothing once the client is gone.
struct DesktopSocialLogin::Core : std::enable_shared_from_this<Core> {
  DesktopSocialLoginOptions options;
  Runtime& runtime;
  bool initialized = false;
  std::string installKey;  // 32 random bytes of this install; never logged
  std::string userId, userName;
  std::function<void(bool)> onGameShown;
  Weak<Object> dialog;  // the dialog waiting for an answer; null while none is
  std::function<void(const SocialLoginResult&)> pendingLogin;

  Core(const DesktopSocialLoginOptions& o, Runtime& rt)
      : options(o), runtime(rt), installKey(LoadOrMakeInstallKey(o.keyFile)) {}

  // Runs `fn` on the main thread in the next frame, unless the client is gone by then.
  void nextFrame(std::function<void()> fn) {
    runtime.dispatcher().post([weak = weak_from_this(), fn = std::move(fn)] {
      if (weak.lock()) fn();
    });
  }

  void openDialog();

  // The dialog's answer: the player logged in with `name`, or backed out.
  void answer(bool loggedIn, const std::string& name) {
    SocialLoginResult result;
    if (loggedIn) {
      userName = name;
      userId = IdForName(installKey, name);
      result.loggedIn = true;
      result.userId = userId;
      log::info("social: logged in as {} ({})", userId, userName);
    } else {
      result.cancelled = true;
      result.error = "the player cancelled the login";
      log::info("social: login cancelled");
    }
    dialog.reset();
    auto done = std::move(pendingLogin);
    pendingLogin = nullptr;
    if (done) done(result);
  }
};

namespace {

Object* Box(Object* parent, const char* name, Vec2 pos, Vec2 size) {
  Object* o = Object::Create(name, parent);
  o->rect().setAnchoredPosition(pos);
  o->rect().setSizeDelta(size);
  return o;
}

Image* Picture(Object* o, const char* sprite, Color color, bool sliced, bool touchable) {
  auto* img = o->add<Image>();
  img->setSprite(sprite);
  img->setColor(color);
  img->setType(sliced ? ImageType::Sliced : ImageType::Simple);
  img->setRaycastTarget(touchable);
  return img;
}

Text* Label(Object* o, const std::string& text, float size, bool bold, Color color) {
  auto* t = o->add<Text>();
  t->setText(text);
  t->setFontSize(size);
  t->setBold(bold);
  t->setColor(color);
  return t;
}

Object* DialogButton(Object* card, const char* name, const char* caption, Vec2 pos, Color color,
                     Color textColor = Color::White()) {
  Object* b = Box(card, name, pos, {250, 100});
  Picture(b, "ui/button", color, true, true);
  b->add<Button>();
  Object* label = Box(b, "label", {0, 2}, {226, 100});
  Label(label, caption, 32, true, textColor);
  return b;
}

// The dialog: takes its answer from the buttons and the field, keeps itself in front of
// screens that open while it shows, and leaves with its closing animation.
class LoginDialog : public Component {
 public:
  explicit LoginDialog(std::weak_ptr<DesktopSocialLogin::Core> core) : core_(std::move(core)) {}

  // Wired at once, so that a tap in the dialog's first frame already counts.
  void Awake() override {
    field_ = find<TextField>("input_name");
    login_ = find<Button>("btn_login");
    if (auto* cancel = find<Button>("btn_cancel")) cancel->addListener([this] { finish(false); });
    // The back key cancels, as it backs out of a phone's login screen.
    Runtime::current().input().claimBackKey(this, [this] { finish(false); });
    if (Button* login = login_.get()) login->addListener([this] { tryLogin(); });
    if (TextField* field = field_.get()) field->onSubmit.push_back([this](const std::string&) { tryLogin(); });
    showLoginState();
    if (Object* card = object().find("SocialLoginDialog")) {
      card->rect().setLocalScale(kCardRestScale);
      tween::Scale(*card, 1.0f, kAppearSeconds).setEase(Ease::OutBack).setUnscaled();
    }
    if (auto* group = object().get<FadeGroup>()) {
      group->setAlpha(0);
      tween::Fade(*group, 1, kAppearSeconds * 0.8f).setEase(Ease::OutQuad).setUnscaled();
    }
    siblingsSeen_ = object().parent() ? object().parent()->childCount() : 0;
  }

  void Update(float) override {
    if (core_.expired()) {
      Object::Destroy(&object());
      return;
    }
    showLoginState();
    // A screen that opens while the dialog waits goes behind it.
    Object* parent = object().parent();
    if (!parent || closing_) return;
    if (parent->childCount() > siblingsSeen_) object().setAsLastSibling();
    siblingsSeen_ = parent->childCount();
  }

 private:
  template <class T>
  T* find(const char* name) const {
    Object* o = object().findDeep(name);
    return o ? o->get<T>() : nullptr;
  }

  std::string name() const { return field_ ? Trimmed(field_->text()) : ""; }

  // "Log in" stays dimmed and does nothing until there is a name.
  void showLoginState() {
    Button* login = login_.get();
    if (!login) return;
    bool ready = !name().empty();
    login->setInteractable(ready);
    if (auto* group = login->object().get<FadeGroup>()) group->setAlpha(ready ? 1 : kDisabledAlpha);
  }

  void tryLogin() {
    if (name().empty()) {
      if (TextField* field = field_.get())
        if (!tween::IsTweening(field->object()))
          tween::ShakePosition(field->object(), 0.3f, {12, 0}, 18).setUnscaled();
      return;
    }
    finish(true);
  }

  void finish(bool loggedIn) {
    if (closing_) return;
    closing_ = true;
    Runtime::current().input().releaseBackKey(this);
    std::string chosen = name();
    if (TextField* field = field_.get()) field->blur();
    leave();
    // The answer may open screens or log in again: it comes last.
    if (auto core = core_.lock()) core->answer(loggedIn, chosen);
  }

  void leave() {
    auto* group = object().get<FadeGroup>();
    if (group) group->setInteractable(false);  // the buttons are done; the dimmer still takes touches
    Object* self = &object();
    if (Object* card = object().find("SocialLoginDialog"))
      tween::Scale(*card, kCardRestScale, kAppearSeconds).setEase(Ease::InBack).setUnscaled();
    if (group)
      tween::Fade(*group, 0, kAppearSeconds).setEase(Ease::InQuad).setUnscaled().onComplete([self] {
        Object::Destroy(self);
      });
    else
      Object::Destroy(self);
  }

  std::weak_ptr<DesktopSocialLogin::Core> core_;
  Weak<TextField> field_;
  Weak<Button> login_;
  size_t siblingsSeen_ = 0;
  bool closing_ = false;
};

}  // namespace

void DesktopSocialLogin::Core::openDialog() {
  const SocialLoginDialogLook look = options.look ? options.look() : SocialLoginDialogLook{};
  constexpr Color kRing = Color::FromRgb(0x3A86FF);

  // The layer covers the canvas; the card on it is the dialog itself, so that scripts
  // reach its parts as "SocialLoginDialog/btn_login".
  Object* root = Object::Create("SocialLogin", &runtime.root());
  root->rect().setAnchors({0, 0}, {1, 1});
  root->rect().setSizeDelta({0, 0});
  root->add<FadeGroup>();

  // The dimmer takes every touch that misses the card, so nothing below reacts.
  Object* dim = Object::Create("dim", root);
  dim->rect().setAnchors({0, 0}, {1, 1});
  dim->rect().setSizeDelta({0, 0});
  Picture(dim, "ui/white", look.dim, false, true);

  // Above the middle, clear of an on-screen keyboard.
  Object* card = Box(root, "SocialLoginDialog", {0, 120}, {600, 500});
  Picture(Box(card, "shadow", {0, -8}, {632, 532}), "ui/panel_shadow", look.shadow, true, false);
  Picture(Box(card, "bg", {0, 0}, {600, 500}), "ui/panel", look.card, true, true);
  Label(Box(card, "txt_title", {0, 176}, {540, 64}), Tr("Log in"), 44, true, look.title);
  Label(Box(card, "txt_prompt", {0, 112}, {540, 48}), Tr("Choose the name other players see"), 28, false, look.body);

  Object* ring = Box(card, "focus_ring", {0, 10}, {536, 112});
  Picture(ring, "ui/panel", kRing, true, false);
  ring->setActive(false);
  Object* input = Box(card, "input_name", {0, 10}, {520, 96});
  Picture(input, "ui/panel", look.field, true, true);
  input->add<Mask>();  // a long name slides under the box's edge rather than past it
  auto* field = input->add<TextField>();
  field->setPlaceholder(Tr("Display name"));
  field->setMaxLength(kMaxNameLength);
  field->setFocusIndicator(ring);
  field->setText(userName);  // the last name of this run, ready to log in again
  if (Text* t = field->label()) t->setColor(look.fieldText);
  if (Text* t = field->placeholderLabel()) t->setColor(look.placeholder);

  DialogButton(card, "btn_cancel", Tr("Cancel"), {-140, -150}, look.cancel, look.cancelText);
  Object* login = DialogButton(card, "btn_login", Tr("Log in"), {140, -150}, Color::FromRgb(0x2F6FE0));
  login->add<FadeGroup>();

  root->add<LoginDialog>(weak_from_this());
  root->setAsLastSibling();
  dialog = root;
}

DesktopSocialLogin::DesktopSocialLogin(const DesktopSocialLoginOptions& options, Runtime& runtime)
    : core_(std::make_shared<Core>(options, runtime)) {
  log::info("social: desktop stand-in (pictures from {})", options.pictureBase);
}

DesktopSocialLogin::~DesktopSocialLogin() {
  if (Object* d = core_->dialog.get()) Object::Destroy(d);
}

bool DesktopSocialLogin::isInitialized() const { return core_->initialized; }

void DesktopSocialLogin::initialize(std::function<void()> onInitComplete, std::function<void(bool shown)> onGameShown) {
  // The dialog is drawn inside the game, so the game is never hidden: onGameShown never runs.
  core_->onGameShown = std::move(onGameShown);
  core_->nextFrame([core = core_.get(), done = std::move(onInitComplete)] {
    core->initialized = true;
    log::info("social: initialised");
    if (done) done();
  });
}

void DesktopSocialLogin::activateApp() { log::info("social: app activated"); }

bool DesktopSocialLogin::isLoggedIn() const { return !core_->userId.empty(); }

std::string DesktopSocialLogin::currentUserId() const { return core_->userId; }

std::string DesktopSocialLogin::currentUserName() const { return core_->userName; }

void DesktopSocialLogin::logInWithReadPermissions(const std::vector<std::string>& permissions,
                                                  std::function<void(const SocialLoginResult&)> done) {
  log::info("social: login asked with permissions {}", Joined(permissions));
  if (!core_->initialized) log::warn("social: login asked before initialize completed");
  if (core_->dialog) {
    log::warn("social: a login is already waiting for the player");
    core_->nextFrame([done = std::move(done)] {
      SocialLoginResult result;
      result.error = "a login is already in progress";
      if (done) done(result);
    });
    return;
  }
  core_->pendingLogin = std::move(done);
  core_->openDialog();
}

void DesktopSocialLogin::graphGet(const std::string& query,
                                  std::function<void(const std::string& rawJson, const std::string& error)> done) {
  std::string json, error;
  if (query != kProfileQuery) {
    error = "unsupported query: " + query;
  } else if (core_->userId.empty()) {
    error = "no user is logged in";
  } else {
    nlohmann::ordered_json picture = {{"height", "100"},
                                      {"is_silhouette", false},
                                      {"url", core_->options.pictureBase + core_->userId + ".png"},
                                      {"width", "100"}};
    nlohmann::ordered_json me = {{"id", core_->userId}, {"name", core_->userName}, {"picture", {{"data", picture}}}};
    json = me.dump();
  }
  if (!error.empty()) log::warn("social: graph query {} failed: {}", query, error);
  core_->nextFrame([done = std::move(done), json = std::move(json), error = std::move(error)] {
    if (done) done(json, error);
  });
}

std::string DesktopSocialLogin::userIdForName(const std::string& name) const { return IdForName(core_->installKey, name); }

std::string DesktopSocialLogin::serverCredential(const std::string& userId) const {
  if (userId.empty()) return "";
  return KeyedHashHex(core_->installKey, "profile server credential of " + userId, 32);
}

}  // namespace platform
