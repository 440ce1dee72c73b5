/*
 * Turns the bytes of a GIF into full-canvas pictures and cycles them on an Image. DecodeGif runs a
 * one-shot Decoder that reads records in file order: an extension sets the control block, and the
 * next image record draws onto the shared canvas, stores a copy and then applies its disposal.
 * GifPlayer hands the pictures to the SpriteLibrary under its own name prefix and keeps just the
 * delays, so frames_ must match the registered sprites. Update advances on unscaled time and swaps
 * the sprite name.
 */
#include "platform/widgets/gif_player.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/log.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/widgets/image.h"

namespace platform {

namespace {

struct MemoryReader {
  const std::vector<uint8_t>* bytes;
  size_t offset = 0;
};

// Serves giflib from the byte vector; n never exceeds what is left, so offset stays within the
// size. At the end it returns fewer bytes than asked, which giflib reports as a read error.
int ReadFromMemory(GifFileType* gif, GifByteType* out, int length) {
  auto* reader = static_cast<MemoryReader*>(gif->UserData);
  size_t left = reader->bytes->size() - reader->offset;
  size_t n = std::min(left, size_t(std::max(length, 0)));
  // An empty file has no buffer at all: memcpy must not see its null pointer.
  if (n > 0) std::memcpy(out, reader->bytes->data() + reader->offset, n);
  reader->offset += n;
  return int(n);
}

// Used by gif_, so the giflib handle is closed on every way out of run(); the close error is
// dropped.
struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};

std::string GifError(int code) {
  const char* text = GifErrorString(code);
  return text ? text : "giflib error " + std::to_string(code);
}

// The result is never zero or negative, which the catch-up loop in GifPlayer::Update needs to end:
// 0 and 1 give 0.1, 2 gives 0.02.
float DelaySeconds(int hundredths) { return hundredths <= 1 ? 0.1f : hundredths / 100.0f; }

// Clears a rectangle of the canvas to transparent, clipped to the canvas.
void ClearRect(Bitmap& canvas, int left, int top, int width, int height) {
  int x0 = std::max(0, left), y0 = std::max(0, top);
  int x1 = std::min(canvas.width, left + width), y1 = std::min(canvas.height, top + height);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) std::memset(canvas.pixel(x, y), 0, 4);
}

// Use once: run() moves the result out. The bytes are held by pointer and must outlive the
// decoder, and giflib keeps the address of reader_, so the object must not move while the file is
// open.
class Decoder {
 public:
  explicit Decoder(const std::vector<uint8_t>& bytes) : reader_{&bytes} {}

  std::optional<GifAnimation> run(std::string& error) {
    int code = 0;
    gif_.reset(DGifOpen(&reader_, ReadFromMemory, &code));
    if (!gif_) return fail(error, "not a GIF: " + GifError(code));
    if (gif_->SWidth <= 0 || gif_->SHeight <= 0) return fail(error, "the GIF's canvas is empty");
    if (gif_->SWidth > kGifMaxSide || gif_->SHeight > kGifMaxSide)
      return fail(error, fmt::format("the GIF's canvas {}x{} is larger than {} a side", gif_->SWidth,
                                     gif_->SHeight, kGifMaxSide));
    animation_.width = gif_->SWidth;
    animation_.height = gif_->SHeight;
    canvas_ = Bitmap(animation_.width, animation_.height);

    for (;;) {
      GifRecordType record;
      if (DGifGetRecordType(gif_.get(), &record) == GIF_ERROR) {
        // Many files in the wild stop after their last frame without the trailer.
        if (!animation_.frames.empty()) {
          log::warn("GIF ends without its trailer after {} frames", animation_.frames.size());
          break;
        }
        return fail(error, "damaged GIF: " + GifError(gif_->Error));
      }
      if (record == TERMINATE_RECORD_TYPE) break;
      if (record == EXTENSION_RECORD_TYPE) {
        if (!readExtension()) return fail(error, "damaged GIF extension: " + GifError(gif_->Error));
      } else if (record == IMAGE_DESC_RECORD_TYPE) {
        if (full()) break;
        if (!readFrame(error)) return fail(error, error);
      }
    }
    if (animation_.frames.empty()) return fail(error, "the GIF has no frames");
    return std::move(animation_);
  }

 private:
  std::nullopt_t fail(std::string& error, std::string why) {
    error = std::move(why);
    return std::nullopt;
  }

  bool full() const {
    size_t frames = animation_.frames.size();
    // A 1024x1024 canvas holds 1,048,576 pixels, so 16 frames reach the limit exactly and a 17th
    // is not read.
    size_t pixels = frames * size_t(animation_.width) * size_t(animation_.height);
    if (frames < kGifMaxFrames && pixels + size_t(animation_.width) * animation_.height <= kGifMaxTotalPixels)
      return false;
    log::warn("GIF cut after {} frames ({}x{} canvas)", frames, animation_.width, animation_.height);
    return true;
  }

  // Keeps the graphics control block (delay, disposal, transparency) for the next frame.
  bool readExtension() {
    int function = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif_.get(), &function, &block) == GIF_ERROR) return false;
    if (function == GRAPHICS_EXT_FUNC_CODE && block) {
      GraphicsControlBlock gcb{};
      // block[0] is the length of the sub-block and its data start at block + 1; a block that does
      // not parse leaves control_ as it was.
      if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK) control_ = gcb;
    }
    // The remaining sub-blocks must be read to the end, or the next record type would be taken
    // from the middle of this extension.
    while (block) {
      if (DGifGetExtensionNext(gif_.get(), &block) == GIF_ERROR) return false;
    }
    return true;
  }

  bool readFrame(std::string& error) {
    if (DGifGetImageDesc(gif_.get()) == GIF_ERROR) {
      error = "damaged GIF frame: " + GifError(gif_->Error);
      return false;
    }
    const GifImageDesc& desc = gif_->Image;
    if (desc.Width <= 0 || desc.Height <= 0 || desc.Width > kGifMaxSide || desc.Height > kGifMaxSide) {
      error = fmt::format("GIF frame of {}x{} pixels refused", desc.Width, desc.Height);
      return false;
    }
    const ColorMapObject* colours = desc.ColorMap ? desc.ColorMap : gif_->SColorMap;
    if (!colours) {
      error = "GIF frame without colours";
      return false;
    }

    // Rows in the order they are stored: interlaced frames come in four passes.
    std::vector<int> rows;
    // For a height of 10 the passes store rows 0 8, then 4, then 2 6, then 1 3 5 7 9.
    if (desc.Interlace) {
      const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass)
        for (int y = starts[pass]; y < desc.Height; y += steps[pass]) rows.push_back(y);
    } else {
      for (int y = 0; y < desc.Height; ++y) rows.push_back(y);
    }
    std::vector<GifPixelType> indices(size_t(desc.Width) * desc.Height);
    for (int row : rows)
      if (DGifGetLine(gif_.get(), &indices[size_t(row) * desc.Width], desc.Width) == GIF_ERROR) {
        error = "damaged GIF frame data: " + GifError(gif_->Error);
        return false;
      }

    Bitmap before;
    // Saved before this frame's pixels overwrite the canvas; other modes skip the copy.
    if (control_.DisposalMode == DISPOSE_PREVIOUS) before = canvas_;
    for (int y = 0; y < desc.Height; ++y) {
      int cy = desc.Top + y;
      if (cy < 0 || cy >= canvas_.height) continue;
      for (int x = 0; x < desc.Width; ++x) {
        int cx = desc.Left + x;
        if (cx < 0 || cx >= canvas_.width) continue;
        int index = indices[size_t(y) * desc.Width + x];
        // Skipped pixels keep what the canvas already shows. NO_TRANSPARENT_COLOR is -1 and so
        // matches no index.
        if (index == control_.TransparentColor || index >= colours->ColorCount) continue;
        const GifColorType& c = colours->Colors[index];
        uint8_t* p = canvas_.pixel(cx, cy);
        p[0] = c.Red, p[1] = c.Green, p[2] = c.Blue, p[3] = 255;
      }
    }
    // Stored before the disposal, which affects only what the next frame is drawn over.
    animation_.frames.push_back({canvas_, DelaySeconds(control_.DelayTime)});

    if (control_.DisposalMode == DISPOSE_BACKGROUND) ClearRect(canvas_, desc.Left, desc.Top, desc.Width, desc.Height);
    else if (control_.DisposalMode == DISPOSE_PREVIOUS) canvas_ = std::move(before);
    // A control block covers one image; without the reset its delay and transparency would carry
    // over to a frame that has none.
    control_ = NoControl();
    return true;
  }

  static GraphicsControlBlock NoControl() {
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    return gcb;
  }

  MemoryReader reader_;
  std::unique_ptr<GifFileType, GifCloser> gif_;
  GifAnimation animation_;
  Bitmap canvas_;
  GraphicsControlBlock control_ = NoControl();
};

uint64_t g_nextPlayer = 1;

}  // namespace

std::optional<GifAnimation> DecodeGif(const std::vector<uint8_t>& bytes, std::string* error) {
  std::string why;
  auto animation = Decoder(bytes).run(why);
  if (error) *error = why;
  return animation;
}

GifPlayer::GifPlayer() : spritePrefix_("gif/" + std::to_string(g_nextPlayer++) + "/") {}

GifPlayer::~GifPlayer() { removeSprites(); }

std::string GifPlayer::frameSprite(int index) const {
  if (index < 0 || index >= frameCount()) return {};
  return spritePrefix_ + std::to_string(index);
}

float GifPlayer::frameSeconds(int index) const {
  return index >= 0 && index < frameCount() ? frames_[size_t(index)] : 0;
}

Image& GifPlayer::image() {
  if (Image* i = object().get<Image>()) return *i;
  return *object().add<Image>();
}

// A clone has its frames before it has an object: it shows them once it is on one.
void GifPlayer::Awake() {
  if (frameCount() > 0) showFrame(current_);
  else image();
}

bool GifPlayer::loadBytes(const std::vector<uint8_t>& bytes) {
  std::string error;
  auto animation = DecodeGif(bytes, &error);
  if (!animation) {
    log::error("GifPlayer on \"{}\": {} ({} bytes)", object().path(), error, bytes.size());
    return false;
  }
  takeFrames(std::move(*animation));
  return true;
}

void GifPlayer::takeFrames(GifAnimation animation) {
  // Comes first because the old names are built from the old frame count.
  removeSprites();
  SpriteLibrary& library = Runtime::current().sprites();
  width_ = animation.width;
  height_ = animation.height;
  for (size_t i = 0; i < animation.frames.size(); ++i) {
    // The delay goes in before the name is asked for: frameSprite returns an empty name for an
    // index not yet below frameCount().
    frames_.push_back(animation.frames[i].seconds);
    library.add(frameSprite(int(i)), std::move(animation.frames[i].picture));
  }
  elapsed_ = 0;
  showFrame(0);
}

void GifPlayer::removeSprites() {
  // Without a current runtime there is no library to clean. The list is cleared after the loop,
  // which needs it for the names.
  if (Runtime* rt = Runtime::currentOrNull())
    for (int i = 0; i < frameCount(); ++i) rt->sprites().remove(frameSprite(i));
  frames_.clear();
  current_ = 0;
}

void GifPlayer::showFrame(int index) {
  current_ = index;
  image().setSprite(frameSprite(index));
}

void GifPlayer::play() {
  // A stopped player gives the shown frame its full delay again; calling play() while playing
  // leaves the timing alone.
  if (!playing_) elapsed_ = 0;
  playing_ = true;
}

void GifPlayer::Update(float) {
  if (!playing_ || frames_.size() < 2) return;
  // The next picture is due on the clock, not on a change: keep the display's rate.
  Runtime::current().requestNextFrame();
  elapsed_ += Runtime::current().clock().unscaledDeltaTime;
  int next = current_;
  // Catches up after a long gap: with delays of 0.1 s and 0.25 s elapsed it steps two frames,
  // keeps 0.05 s and switches the Image just once.
  while (elapsed_ >= frames_[size_t(next)]) {
    elapsed_ -= frames_[size_t(next)];
    next = (next + 1) % frameCount();
  }
  if (next != current_) showFrame(next);
}

// The clone registers the pictures again under its own prefix, since each player removes its
// sprites when it ends. A frame missing from the library is left out and the rest close up, hence
// the index from c->frameCount() and the clamp on current_.
std::unique_ptr<Component> GifPlayer::clone(const std::function<Object*(Object*)>&) const {
  auto c = std::make_unique<GifPlayer>();
  SpriteLibrary& library = Runtime::current().sprites();
  for (int i = 0; i < frameCount(); ++i)
    if (const Sprite* s = library.find(frameSprite(i))) {
      c->frames_.push_back(frames_[size_t(i)]);
      library.add(c->frameSprite(c->frameCount() - 1), *s->bitmap);
    }
  c->width_ = width_;
  c->height_ = height_;
  c->current_ = std::min(current_, std::max(0, c->frameCount() - 1));
  c->elapsed_ = elapsed_;
  c->playing_ = playing_;
  return c;
}

}  // namespace platform
