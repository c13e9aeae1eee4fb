#pragma once
// The functions of browser_backend.js as C++ sees them. Names are numbered
// once (mf_name) so that a frame passes small integers instead of strings.
// Colours are 0..255, opacity 0..1, transforms map a command's content
// rectangle (y up) to design units, as in DrawCommand.
#include <cstdint>

extern "C" {

// Assets (preloaded before main runs) -------------------------------------
void mf_name(int id, const char* name);
// 1 when the asset folder has the file.
int mf_asset_exists(int id);
// 1 with the size in pixels when the file is a loaded picture.
int mf_image_size(int id, float* width, float* height);
// The size of a text block (UTF-8, length bytes), lines split at '\n'.
void mf_text_size(int fontId, float size, const char* text, int length, float* width, float* height);
void mf_images_released(int id);

// Drawing ----------------------------------------------------------------
// target 0: the page's canvas (the whole viewport); 1: an off-screen picture
// for a capture, made width x height pixels here. Its size in pixels.
void mf_capture_size(int width, int height);
void mf_output_size(int target, float* width, float* height);
// Starts a frame (C++ fills what is to be painted anew with mf_fill_output);
// the clear colour is the frame's.
void mf_frame_begin(int target, int r, int g, int b);
// Where the design grid goes from now on (output pixels, y down); clip 1
// keeps what follows inside that rectangle until mf_frame_end; game 1 says it
// is the game area itself (the page maps design points with it).
void mf_frame_area(float x, float y, float width, float height, int clip, int game);
// A rectangle of the output (pixels, y down) in a colour.
void mf_fill_output(float x, float y, float width, float height, int r, int g, int b, float opacity);
void mf_frame_end();
// The bars around the game area: 1 while their enlarged background is drawn
// (the page draws it blurred, and only outside the game area given in output
// pixels), 0 after; shade lays a soft shadow from the game area's edges
// (output pixels) out over the bars.
void mf_bars_blur(int on, float areaX, float areaY, float areaWidth, float areaHeight);
void mf_bars_shade(float x, float y, float width, float height);
// Keeps what follows inside these rectangles (x, y, width, height each, output
// pixels) until mf_frame_end.
void mf_frame_clip(const int* rects, int count);
void mf_draw_image(int fileId, float a, float b, float c, float d, float tx, float ty, float width, float height,
                   float opacity, int r, int g, int bl, int additive, float u, float v, float uw, float vh,
                   float radial);
void mf_draw_text(const char* text, int length, int fontId, float size, int align, float a, float b, float c,
                  float d, float tx, float ty, float width, float height, float opacity, int r, int g, int bl,
                  int additive);
// 1 when the page's canvas lost its picture (resized) since the last frame drawn on it.
int mf_canvas_stale();
// The page's own check of partial repaints: 1 when it wants the next one
// compared with the whole frame painted anew; begin keeps the canvas's
// picture (and the rectangles repainted), end compares it with the canvas
// after the full repaint.
int mf_repaint_check_wanted();
void mf_repaint_check_begin();
void mf_repaint_check_end();
// Layers above the canvas, each a moving node's picture (layer ids are the
// nodes' identities), clipped to the game area (output pixels). begin makes
// layer `id` x, y, width, height output pixels of the canvas, its picture
// `density` times as fine, and sends what is drawn next there, until motion
// puts it on the page moving over `frames` frames from now: `count` keys of
// a frame number and an output-pixel transform (a, b, c, d, tx, ty), with
// straight lines in between. Motion for a layer on the page replaces its own.
void mf_layer_begin(double id, int x, int y, int width, int height, float density, float areaX, float areaY,
                    float areaW, float areaH);
void mf_layer_motion(double id, const float* keys, int count, int frames);
void mf_layer_drop(double id);
// Puts the layers in this order, bottom first.
void mf_layer_order(const double* ids, int count);
// 0 when the page wants everything on the canvas.
int mf_layers_allowed();
// The page's own check of the layers: 1 when it wants the next frame that
// shows some compared with the whole frame painted on the canvas; at sets a
// layer's animation to the frame the game is at, begin keeps what the page
// shows, end compares it with the canvas after the full repaint.
int mf_layer_check_wanted();
void mf_layer_check_at(double id, double frames);
void mf_layer_check_begin();
void mf_layer_check_end();
// Ends a capture: writes the picture as a PNG file; 1 when it was written.
int mf_capture_end(const char* path);

// Sound ------------------------------------------------------------------
void mf_music_play(int fileId, int loop);
void mf_music_volume(float volume);
void mf_effect_play(int fileId, int loop, float pitch, float pan, float gain);
void mf_effects_volume(float volume);
void mf_effects_stop();

// Storage ----------------------------------------------------------------
// 1 when the page may use its local storage.
int mf_storage_available();
// A malloc'ed string: "+" then the item, "-" when there is no such item,
// "!" then a reason when the storage failed. The caller frees it.
char* mf_storage_get(const char* name);
// 0 when written, else a malloc'ed reason (the caller frees it).
char* mf_storage_set(const char* name, const char* value);
void mf_storage_remove(const char* name);

// Input and page life ------------------------------------------------------
// Starts delivering pointer, key, history and visibility events (BrowserInput.cpp).
void mf_input_install();
// 1 while a picture a sprite was made of is still on its way (the page
// fetches such pictures first).
int mf_pictures_awaited();
// The canvas was painted whole: the page's loading screen goes once such a
// frame lacked none of its pictures.
void mf_frame_whole();
// 1 while the page's loading screen covers the canvas.
int mf_loading_shown();
// The page fetches this file ahead of what it had queued.
void mf_prefetch(int id);
// How far the game is, so the page fetches in the order of need: 1 launched
// (the record says theme `theme`, drawn with pictures number `picture`), 2 a
// game has started (everything else comes then).
void mf_loading_stage(int stage, int theme, int picture);
// Calls into the page that threw and were skipped since the page opened
// (each is named once on the console; the frame loop went on).
int mf_page_faults();
}
