#pragma once
// Pictures scaled and converted on the calling thread, never on the
// toolkit's thread pool.
//
// The toolkit's own smooth scaling and its format conversions hand a
// picture of more than about 128 000 pixels to its global thread pool in
// strips and wait until every strip is done. When the pool cannot start a
// thread (an address-space limit, a process limit), the strip given to it
// never runs and the caller waits for ever, deaf to input and to SIGTERM.
// A pool that could not start a thread also never ends its wait at exit.
// The programs therefore never ask the toolkit to scale or convert a
// picture of theirs as a whole:
// - conversions go one row at a time (a picture one row high is never
//   split among threads), so every format the toolkit reads is converted
//   by its own converters, on the calling thread;
// - scaling is done here: separable resampling, an area average where a
//   side shrinks and linear interpolation between pixel centres where it
//   grows (what the toolkit's smooth scaling does), in premultiplied alpha,
//   so clear texels add no colour to their neighbours.
// Nothing here waits for anything; each call costs a pass over the picture
// and a few rows of memory beside the result.
//
// Sections: pixel formats - conversion - scaling
class QImage;

// ---- pixel formats ---------------------------------------------------------------------
enum class PicturePixels {
  Argb32,               // QImage::Format_ARGB32
  PremultipliedArgb32,  // QImage::Format_ARGB32_Premultiplied, what a pixmap holds
  Rgb32,                // QImage::Format_RGB32
};

// ---- conversion --------------------------------------------------------------------------
// The picture in the given pixel format (itself when it is in it already);
// a null picture for a null picture or when memory runs out.
QImage ConvertedPicture(const QImage& picture, PicturePixels pixels);

// ---- scaling -------------------------------------------------------------------------------
// The picture resampled to width x height (both at least 1), in ARGB32
// whatever its format; the picture's own size gives a copy in ARGB32. A
// null picture for a null picture, a size below 1, or when memory runs out.
QImage ScaledPicture(const QImage& picture, int width, int height);
