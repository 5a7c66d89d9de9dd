// Sections: conversion - resampling weights - scaling
#include "platform/picture_scale.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <new>
#include <utility>
#include <vector>

// ---- conversion --------------------------------------------------------------------------
namespace {
QImage::Format FormatOf(PicturePixels pixels) {
  switch (pixels) {
    case PicturePixels::PremultipliedArgb32: return QImage::Format_ARGB32_Premultiplied;
    case PicturePixels::Rgb32: return QImage::Format_RGB32;
    case PicturePixels::Argb32: break;
  }
  return QImage::Format_ARGB32;
}
}  // namespace

QImage ConvertedPicture(const QImage& picture, PicturePixels pixels) {
  const QImage::Format format = FormatOf(pixels);
  if (picture.isNull() || picture.format() == format) return picture;
  QImage converted(picture.size(), format);
  if (converted.isNull()) return {};
  const QList<QRgb> colours = picture.colorTable();
  const int width = picture.width();
  for (int y = 0; y < picture.height(); ++y) {
    // One row, read in place: the toolkit converts it on this thread.
    QImage row(picture.constScanLine(y), width, 1, picture.bytesPerLine(), picture.format());
    if (!colours.isEmpty()) row.setColorTable(colours);
    const QImage done = row.convertToFormat(format);
    if (done.isNull()) return {};
    std::memcpy(converted.scanLine(y), done.constScanLine(0), size_t(width) * 4);
  }
  converted.setDotsPerMeterX(picture.dotsPerMeterX());
  converted.setDotsPerMeterY(picture.dotsPerMeterY());
  return converted;
}

// ---- resampling weights ------------------------------------------------------------------
namespace {

// The source pixels one target pixel of a side is made of, and how much
// each counts (the weights of a target pixel add up to 1).
struct Taps {
  std::vector<int> first;   // first source pixel of each target pixel
  std::vector<int> offset;  // where its weights start in `weights`
  std::vector<int> count;   // how many source pixels
  std::vector<float> weights;
};

void AddTap(Taps& taps, int first, int count) {
  taps.first.push_back(first);
  taps.offset.push_back(int(taps.weights.size()) - count);
  taps.count.push_back(count);
}

// A side of `from` pixels made `to` pixels long: each target pixel covers
// the stretch [i, i + 1) * from / to of the source. Shrinking averages the
// source pixels over that stretch, each by the part of it that it covers;
// growing interpolates between the two source pixels whose centres are
// nearest the target pixel's centre (the edge pixels hold their value).
Taps TapsFor(int from, int to) {
  Taps taps;
  const double step = double(from) / double(to);
  for (int i = 0; i < to; ++i) {
    if (from > to) {
      const double low = i * step, high = (i + 1) * step;
      const int first = int(std::floor(low));
      const int last = std::min(from - 1, int(std::ceil(high)) - 1);
      for (int j = first; j <= last; ++j)
        taps.weights.push_back(float((std::min(high, j + 1.0) - std::max(low, double(j))) / step));
      AddTap(taps, first, last - first + 1);
    } else {
      const double centre = std::clamp((i + 0.5) * step - 0.5, 0.0, double(from - 1));
      const int first = std::min(int(centre), from - 1);
      const float part = float(centre - first);
      taps.weights.push_back(1.0f - part);
      if (first + 1 < from && part > 0.0f) {
        taps.weights.push_back(part);
        AddTap(taps, first, 2);
      } else {
        AddTap(taps, first, 1);
      }
    }
  }
  return taps;
}

}  // namespace

// ---- scaling -------------------------------------------------------------------------------
namespace {

using Row = std::vector<float>;  // premultiplied B, G, R, A of each pixel, 0..255

// One source row resampled across: the row's pixels premultiplied, then
// weighed into the target's width.
void ResampleAcross(const QRgb* source, int width, const Taps& across, Row& premultiplied, Row& out) {
  for (int x = 0; x < width; ++x) {
    const QRgb p = source[x];
    const float alpha = float(qAlpha(p)), scale = alpha / 255.0f;
    float* to = &premultiplied[size_t(x) * 4];
    to[0] = float(qBlue(p)) * scale;
    to[1] = float(qGreen(p)) * scale;
    to[2] = float(qRed(p)) * scale;
    to[3] = alpha;
  }
  for (size_t i = 0; i < across.first.size(); ++i) {
    float sum[4] = {0, 0, 0, 0};
    const float* from = &premultiplied[size_t(across.first[i]) * 4];
    const float* weight = &across.weights[size_t(across.offset[i])];
    for (int k = 0; k < across.count[i]; ++k, from += 4)
      for (int c = 0; c < 4; ++c) sum[c] += from[c] * weight[k];
    std::copy(sum, sum + 4, &out[i * 4]);
  }
}

int Channel(float value) { return std::clamp(int(std::lround(value)), 0, 255); }

// One target row from the weighed sum of resampled source rows, alpha
// divided out again.
void WriteRow(const Row& sum, QRgb* target, int width) {
  for (int x = 0; x < width; ++x) {
    const float* p = &sum[size_t(x) * 4];
    const int alpha = Channel(p[3]);
    const float unscale = p[3] > 0.0f ? 255.0f / p[3] : 0.0f;
    target[x] = alpha == 0
                    ? 0u
                    : qRgba(Channel(p[2] * unscale), Channel(p[1] * unscale), Channel(p[0] * unscale), alpha);
  }
}

// The rows resampled across that the current target row needs: each source
// row is resampled once, kept while the next target rows still use it.
class RowWindow {
 public:
  RowWindow(const QImage& source, const Taps& across)
      : m_source(source), m_across(across), m_premultiplied(size_t(source.width()) * 4) {}

  // Drops the rows above `first` and resamples those up to `last`.
  void Cover(int first, int last) {
    while (!m_rows.empty() && m_rows.front().first < first) m_rows.pop_front();
    int next = m_rows.empty() ? first : m_rows.back().first + 1;
    for (; next <= last; ++next) {
      Row row(m_across.first.size() * 4);
      ResampleAcross(reinterpret_cast<const QRgb*>(m_source.constScanLine(next)), m_source.width(), m_across,
                     m_premultiplied, row);
      m_rows.emplace_back(next, std::move(row));
    }
  }
  const Row& At(int sourceRow) const { return m_rows[size_t(sourceRow - m_rows.front().first)].second; }

 private:
  const QImage& m_source;
  const Taps& m_across;
  Row m_premultiplied;
  std::deque<std::pair<int, Row>> m_rows;
};

QImage Resample(const QImage& source, int width, int height) {
  QImage target(width, height, QImage::Format_ARGB32);
  if (target.isNull()) return {};
  const Taps across = TapsFor(source.width(), width), down = TapsFor(source.height(), height);
  RowWindow window(source, across);
  Row sum(size_t(width) * 4);
  for (int y = 0; y < height; ++y) {
    const int first = down.first[size_t(y)], count = down.count[size_t(y)];
    window.Cover(first, first + count - 1);
    std::fill(sum.begin(), sum.end(), 0.0f);
    for (int k = 0; k < count; ++k) {
      const float weight = down.weights[size_t(down.offset[size_t(y)] + k)];
      const Row& row = window.At(first + k);
      for (size_t i = 0; i < sum.size(); ++i) sum[i] += row[i] * weight;
    }
    WriteRow(sum, reinterpret_cast<QRgb*>(target.scanLine(y)), width);
  }
  target.setDotsPerMeterX(source.dotsPerMeterX());
  target.setDotsPerMeterY(source.dotsPerMeterY());
  return target;
}

}  // namespace

QImage ScaledPicture(const QImage& picture, int width, int height) {
  if (picture.isNull() || width < 1 || height < 1) return {};
  const QImage source = ConvertedPicture(picture, PicturePixels::Argb32);
  if (source.isNull()) return {};
  if (source.size() == QSize(width, height)) return source;
  try {
    return Resample(source, width, height);
  } catch (const std::bad_alloc&) {
    return {};
  }
}
