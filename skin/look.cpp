// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/look.h"

#include <QPainter>
#include <map>
#include <string>

#include "skin/file_theme.h"

// The built-in styles' pictures live in a library of their own (skin/styles), so that
// only what draws from them carries them.
static void RegisterStylePictures() {
  // A function-local static is set up once, even with many threads calling, so the resources are
  // registered only once however many looks are read.
  static const bool done = [] {
    Q_INIT_RESOURCE(skin_styles);
    return true;
  }();
  (void)done;
}

namespace suilook {

namespace {

const char* StylePrefix(TsuiUIStyle style) {
  switch (style) {
    case TsuiUIStyle::MacOS: return "MACOS";
    case TsuiUIStyle::WinXP: return "WINXP";
    case TsuiUIStyle::Protein: return "PROTEIN";
    case TsuiUIStyle::BlueGlass: return "BLUEGLASS";
    // Any other style, DeepBlue included, reads the DEEPBLUE pictures.
    default: return "DEEPBLUE";
  }
}

// See-through where the image shows key.
QImage Keyed(const QImage& image, QRgb key) {
  if (image.isNull()) return image;
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  // Alpha is forced to opaque in both the key and each pixel, so only the colour is compared; each
  // match becomes fully transparent.
  key |= 0xff000000u;
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((line[x] | 0xff000000u) == key) line[x] = 0;
  }
  return out;
}

QImage KeyedByCorner(const QImage& image) {
  // The key colour is the bottom-left pixel.
  return image.isNull() ? image : Keyed(image, image.pixel(0, image.height() - 1));
}

class Source {
 public:
  Source(const QObject* fileTheme, int uiStyle) {
    TsuiUIStyle asked = TsuiUIStyle::DeepBlue;
    // A number that names no style falls back to DeepBlue.
    if (!ToUIStyle(uiStyle, asked)) asked = TsuiUIStyle::DeepBlue;
    file_ = qobject_cast<const TsuiFileTheme*>(fileTheme);
    // UsingFileTheme also sets style_; asking for FromThemeFile without a usable theme file gives
    // DeepBlue.
    fromFile_ = UsingFileTheme(file_, asked, style_);
    // The built-in pictures are registered only when a look is read from them.
    if (!fromFile_) RegisterStylePictures();
  }
  bool FromFile() const { return fromFile_; }
  TsuiUIStyle Style() const { return style_; }

  int Int(int item) const { return fromFile_ ? file_->GetInt(item) : GetInsideThemeInt(style_, item); }
  bool Bool(int item) const { return fromFile_ ? file_->GetBool(item) : GetInsideThemeBool(style_, item); }
  QColor Color(int item, QColor fallback) const {
    // An absent item reads as -1, which ToColor turns into the fallback.
    return ToColor(fromFile_ ? file_->GetColor(item) : GetInsideThemeColor(style_, item), fallback);
  }
  QImage Image(int item) const {
    QImage image;
    if (fromFile_)
      file_->GetBitmap(item, image);
    else
      GetInsideThemeBitmap(style_, item, image);
    return image;
  }
  // A picture of the built-in style named PREFIX_name; null behind a theme file.
  QImage Named(const char* name) const {
    QImage image;
    // For MacOS and "MENU_BAR", the picture is looked up as "MACOS_MENU_BAR".
    if (!fromFile_) image.load(InsideThemeResourcePath(std::string(StylePrefix(style_)) + "_" + name));
    return image;
  }

 private:
  const TsuiFileTheme* file_ = nullptr;
  bool fromFile_ = false;
  TsuiUIStyle style_ = TsuiUIStyle::DeepBlue;
};

std::shared_ptr<const Look> ReadFrom(const Source& s);

std::vector<QImage> Cut(const QImage& strip, int count) {
  std::vector<QImage> frames;
  if (strip.isNull()) return frames;
  // Frames are numbered from 1. If any frame is null the whole result is empty, so a caller sees
  // either all count frames or none; this is why users check the size, such as 18 for the title
  // buttons.
  for (int k = 1; k <= count; ++k) {
    QImage frame = ImageFrame(strip, count, k);
    if (frame.isNull()) return {};
    frames.push_back(frame);
  }
  return frames;
}

QImage Magenta(const QImage& image) { return Keyed(image, qRgb(255, 0, 255)); }

}  // namespace

// The number of frames each strip item is cut into; 0 for items that are not strips.
int Frames(int item) {
  switch (item) {
    case suiitem::ButtonImage:
    case suiitem::CheckBoxImage:
    case suiitem::RadioButtonImage:
    case suiitem::ScrollButtonImage: return 4;
    case suiitem::TitleBarButtonImage: return 18;
    case suiitem::ScrollBarButtonImage: return 6;
    case suiitem::ScrollBarSliderImage:
    case suiitem::TrackBarSliderImage:
    case suiitem::TrackBarSliderVImage:
    case suiitem::TabControlTabImage: return 3;
    case suiitem::CheckListBoxImage: return 2;
    default: return 0;
  }
}

int Look::TitleHeight() const {
  const int h = std::max({titleLeft.height(), titleClient.height(), titleRight.height()});
  // With no title pictures the bar is 22 pixels high.
  return h > 0 ? h : 22;
}

bool Look::Dark() const { return !IsLight(formBackgroundColor); }

QColor Look::ViewBackground() const {
  // A theme file may give its views a ground of their own; the built-in styles keep
  // them white.
  return fromFile && controlBackgroundColor.isValid() ? controlBackgroundColor : QColor(Qt::white);
}

QColor Look::ViewText() const { return IsLight(ViewBackground()) ? QColor(Qt::black) : QColor(236, 236, 236); }

std::shared_ptr<const Look> Read(const QObject* fileTheme, int uiStyle) {
  const Source s(fileTheme, uiStyle);
  // Many controls read the same items: a built-in style's are read once, a theme
  // file's once per loaded file.
  static std::map<int, std::shared_ptr<const Look>> builtIn;
  // Theme file looks are kept per component together with its path: loading a different file reads
  // the look again, while a component that still holds the same path reuses the kept one.
  static std::map<const QObject*, std::pair<std::string, std::shared_ptr<const Look>>> files;
  if (s.FromFile()) {
    const std::string& path = static_cast<const TsuiFileTheme*>(fileTheme)->ThemeFile();
    auto& kept = files[fileTheme];
    if (!kept.second || kept.first != path) kept = {path, ReadFrom(s)};
    return kept.second;
  }
  // Kept by the style actually used, so different asked values that resolve to DeepBlue share one
  // look.
  auto& kept = builtIn[int(s.Style())];
  if (!kept) kept = ReadFrom(s);
  return kept;
}

namespace {

std::shared_ptr<const Look> ReadFrom(const Source& s) {
  auto look = std::make_shared<Look>();
  Look& l = *look;
  l.fromFile = s.FromFile();
  l.style = s.Style();

  l.formBackgroundColor = s.Color(suiitem::FormBackgroundColor, QColor(236, 236, 236));
  l.formBorderColor = s.Color(suiitem::FormBorderColor, Qt::black);
  l.controlBorderColor = s.Color(suiitem::ControlBorderColor, QColor(120, 120, 120));
  l.controlBackgroundColor = s.Color(suiitem::ControlBackgroundColor, QColor());
  // The fallback calls Dark, which reads formBackgroundColor, so that colour must be read first.
  l.controlFontColor = s.Color(suiitem::ControlFontColor, l.Dark() ? QColor(236, 236, 236) : QColor(Qt::black));
  l.scrollBarBackgroundColor = s.Color(suiitem::ScrollBarBackgroundColor, l.formBackgroundColor);
  l.titleBarFontColor = s.Color(suiitem::TitleBarFontColor, Qt::white);
  // The built-in styles draw the menu bar in the form's background colour; only a theme file can
  // set its own.
  l.menuMenuBarColor = l.fromFile ? s.Color(suiitem::MenuMenuBarColor, l.formBackgroundColor) : l.formBackgroundColor;
  l.menuSelectedBackgroundColor = s.Color(suiitem::MenuSelectedBackgroundColor, QColor(49, 106, 197));
  l.menuSelectedFontColor = s.Color(suiitem::MenuSelectedFontColor, Qt::white);

  // A theme file is outside data: every measure it gives is held to its range, so no
  // number can make a window millions of pixels wide. A negative measure (an absent
  // item reads as -1) stands for none.
  const auto measure = [&](int item, int fallback, int most) {
    const int v = s.Int(item);
    // A border width of 5000 becomes kMostBorderWidth, and -1 becomes the fallback of 1.
    return v < 0 ? fallback : std::min(v, most);
  };
  l.formBorderWidth = measure(suiitem::FormBorderWidthInt, 1, kMostBorderWidth);
  l.formRoundCorner = measure(suiitem::FormRoundCornerInt, 0, kMostRoundCorner);
  // The built-in styles never round the bottom corners.
  l.formBottomRoundCorner = l.fromFile ? measure(suiitem::FormBottomRoundCornerInt, 0, kMostRoundCorner) : 0;
  l.formMinWidth = measure(suiitem::FormMinWidthInt, 130, kMostFormMinWidth);
  // The offsets may be negative; an absent one reads as -1 and stands for none.
  l.titleButtonLeftOffset = std::clamp(s.Int(suiitem::TitleBarButtonLeftOffsetInt), -8, 16);
  l.titleButtonRightOffset = std::clamp(s.Int(suiitem::TitleBarButtonRightOffsetInt), -16, 16);
  l.titleButtonTop = measure(suiitem::TitleBarButtonTopInt, 2, kMostTitleButtonTop);
  l.buttonTransparent = s.Bool(suiitem::ButtonTransparentBool);
  l.titleButtonTransparent = s.Bool(suiitem::TitleBarButtonTransparentBool);

  // A strip item has magenta made see-through before it is cut into Frames(item) frames.
  const auto strip = [&](int item) { return Cut(Magenta(s.Image(item)), Frames(item)); };
  const QImage button = s.Image(suiitem::ButtonImage);
  // Button and title button pictures are keyed by their corner colour only when their transparency
  // flag is set, and are not keyed at all otherwise.
  l.button = Cut(l.buttonTransparent ? KeyedByCorner(button) : button, 4);
  l.checkBox = strip(suiitem::CheckBoxImage);
  l.radioButton = strip(suiitem::RadioButtonImage);
  l.titleButtons = Cut(l.titleButtonTransparent ? KeyedByCorner(s.Image(suiitem::TitleBarButtonImage))
                                                : s.Image(suiitem::TitleBarButtonImage),
                       18);
  l.scrollButtons = Cut(s.Image(suiitem::ScrollBarButtonImage), 6);
  l.scrollSlider = strip(suiitem::ScrollBarSliderImage);
  l.trackSlider = strip(suiitem::TrackBarSliderImage);
  l.trackSliderV = strip(suiitem::TrackBarSliderVImage);
  // Named gives a null picture behind a theme file, so a theme file look has no combo button
  // frames.
  l.comboButton = Cut(s.Named("COMBOBOX_BUTTON"), 3);
  l.titleLeft = Magenta(s.Image(suiitem::TitleBarLeftImage));
  l.titleClient = s.Image(suiitem::TitleBarClientImage);
  l.titleRight = Magenta(s.Image(suiitem::TitleBarRightImage));
  l.trackBar = Magenta(s.Image(suiitem::TrackBarBarImage));
  l.progressBar = s.Image(suiitem::ProgressBarImage);
  // Border pictures come only from a theme file; the built-in styles fill borders with
  // formBorderColor.
  if (l.fromFile) {
    l.leftBorder = s.Image(suiitem::FormLeftBorderImage);
    l.bottomBorder = s.Image(suiitem::FormBottomBorderImage);
  }
  l.formBackground = s.Named("FORM_BACKGROUND");
  l.menuBar = s.Named("MENU_BAR");
  l.menuSelect = s.Named("MENU_SELECT");
  return look;
}

}  // namespace

QColor ToColor(int value, QColor fallback) {
  if (value < 0) return fallback;
  // The value holds red in its lowest byte, then green, then blue, so 0x00FF8000 gives red 0,
  // green 128 and blue 255.
  return QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
}

QMargins NineMargins(const QImage& image, int most) {
  // Each margin is a third of the size less one, held to most; a 31-pixel wide picture gives 10.
  const int x = std::min(most, std::max(0, (image.width() - 1) / 3));
  const int y = std::min(most, std::max(0, (image.height() - 1) / 3));
  return QMargins(x, y, x, y);
}

void DrawNine(QPainter& p, const QRect& target, const QImage& image, QMargins m) {
  if (image.isNull() || target.isEmpty()) return;
  // Edges never take more than half of a small target.
  m.setLeft(std::min(m.left(), target.width() / 2));
  m.setRight(std::min(m.right(), target.width() - m.left()));
  m.setTop(std::min(m.top(), target.height() / 2));
  m.setBottom(std::min(m.bottom(), target.height() - m.top()));
  const int sw = image.width(), sh = image.height();
  // Four lines per axis divide the source and target into nine cells: corners are copied at their
  // own size, edges are stretched one way and the centre both ways.
  const int sx[4] = {0, m.left(), sw - m.right(), sw};
  const int sy[4] = {0, m.top(), sh - m.bottom(), sh};
  const int tx[4] = {target.left(), target.left() + m.left(), target.right() + 1 - m.right(), target.right() + 1};
  const int ty[4] = {target.top(), target.top() + m.top(), target.bottom() + 1 - m.bottom(), target.bottom() + 1};
  const bool smooth = p.renderHints() & QPainter::SmoothPixmapTransform;
  // Smoothing is off while the cells are drawn so stretched edges keep hard pixels; the painter's
  // setting is put back afterwards.
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      const QRect from(sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]);
      const QRect to(tx[i], ty[j], tx[i + 1] - tx[i], ty[j + 1] - ty[j]);
      if (from.isEmpty() || to.isEmpty()) continue;
      p.drawImage(to, image, from);
    }
  p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

// Weighted brightness of at least 140 out of 255 counts as light; an invalid colour is never
// light.
bool IsLight(const QColor& c) { return c.isValid() && (0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue()) >= 140; }

QColor Average(const QImage& image) {
  if (image.isNull()) return QColor();
  const QImage img = image.convertToFormat(QImage::Format_ARGB32);
  long r = 0, g = 0, b = 0, n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb c = img.pixel(x, y);
      // Pixels less than half opaque are not counted; a picture with none left gives an invalid
      // colour.
      if (qAlpha(c) < 128) continue;
      r += qRed(c), g += qGreen(c), b += qBlue(c), ++n;
    }
  return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

}  // namespace suilook
