// Before and after side by side: one zoom and one offset for both views, so
// panning or zooming either moves the other alike. Mouse (drag, wheel) and
// keyboard (arrows pan, + and - zoom, 0 fits) on a focused view.

const minScale = 0.02;
const maxScale = 64;
const wheelStep = 1.0015;
const keyStep = 1.25;
const panStep = 48;
// A zoom is shown scaled at once and drawn anew at its size once it rests:
// drawing a large picture takes the page's thread a while.
const redrawDelayMs = 200;

export class SyncedViews {
  // views: [{viewport, image}]; onZoom(scale): the zoom changed.
  constructor(views, onZoom = () => {}) {
    this.views = views;
    this.onZoom = onZoom;
    this.scale = 1;
    this.x = 0;
    this.y = 0;
    this.size = null; // the drawing's natural size, from the first image that loads
    this.drawnScale = 1; // the zoom the pictures were last drawn at
    this.redraw = 0;
    for (const { viewport, image } of views) {
      image.addEventListener("load", () => {
        if (!this.size && image.naturalWidth > 0) {
          this.size = { width: image.naturalWidth, height: image.naturalHeight };
          this.fit();
        } else {
          this.#apply({ redraw: true });
        }
      });
      this.#listen(viewport);
    }
    // A fitted drawing stays fitted when the views change size.
    this.fitted = false;
    new ResizeObserver(() => {
      if (this.fitted) this.fit();
    }).observe(views[0].viewport);
  }

  // A new drawing: fit it once its first picture loads.
  reset() {
    this.size = null;
  }

  fit() {
    if (!this.size) return;
    const { clientWidth, clientHeight } = this.views[0].viewport;
    const pad = 16;
    const scale = Math.min((clientWidth - 2 * pad) / this.size.width, (clientHeight - 2 * pad) / this.size.height);
    this.scale = clamp(scale > 0 ? scale : 1, minScale, maxScale);
    this.x = (clientWidth - this.size.width * this.scale) / 2;
    this.y = (clientHeight - this.size.height * this.scale) / 2;
    this.#apply({ redraw: true });
    this.fitted = true;
  }

  // Zooms by factor about a point of the viewport (its centre by default).
  zoom(factor, at) {
    const { clientWidth, clientHeight } = this.views[0].viewport;
    const cx = at ? at.x : clientWidth / 2;
    const cy = at ? at.y : clientHeight / 2;
    const scale = clamp(this.scale * factor, minScale, maxScale);
    const applied = scale / this.scale;
    this.x = cx - (cx - this.x) * applied;
    this.y = cy - (cy - this.y) * applied;
    this.scale = scale;
    this.fitted = false;
    this.#apply();
  }

  pan(dx, dy) {
    this.x += dx;
    this.y += dy;
    this.fitted = false;
    this.#apply();
  }

  #apply({ redraw = false } = {}) {
    if (!this.size) return;
    clearTimeout(this.redraw);
    if (redraw || this.drawnScale === this.scale) {
      this.drawnScale = this.scale;
    } else {
      this.redraw = setTimeout(() => this.#apply({ redraw: true }), redrawDelayMs);
    }
    const stretch = this.scale / this.drawnScale;
    for (const { image } of this.views) {
      // Sized rather than scaled once it rests, so the vector drawing is sharp at each
      // zoom; each picture at its own size (a result may reach past the original).
      image.style.width = `${(image.naturalWidth || this.size.width) * this.drawnScale}px`;
      image.style.height = `${(image.naturalHeight || this.size.height) * this.drawnScale}px`;
      image.style.transform = `translate(${this.x}px, ${this.y}px) scale(${stretch})`;
    }
    this.onZoom(this.scale);
  }

  #listen(viewport) {
    let drag = null;
    viewport.addEventListener("pointerdown", (event) => {
      if (event.button !== 0) return;
      drag = { x: event.clientX, y: event.clientY, id: event.pointerId };
      viewport.setPointerCapture(event.pointerId);
      viewport.classList.add("dragging");
    });
    viewport.addEventListener("pointermove", (event) => {
      if (!drag || event.pointerId !== drag.id) return;
      this.pan(event.clientX - drag.x, event.clientY - drag.y);
      drag.x = event.clientX;
      drag.y = event.clientY;
    });
    const end = () => {
      drag = null;
      viewport.classList.remove("dragging");
    };
    viewport.addEventListener("pointerup", end);
    viewport.addEventListener("pointercancel", end);
    viewport.addEventListener("wheel", (event) => {
      event.preventDefault();
      const box = viewport.getBoundingClientRect();
      this.zoom(Math.pow(wheelStep, -event.deltaY), { x: event.clientX - box.left, y: event.clientY - box.top });
    }, { passive: false });
    viewport.addEventListener("keydown", (event) => {
      const action = {
        ArrowLeft: () => this.pan(panStep, 0),
        ArrowRight: () => this.pan(-panStep, 0),
        ArrowUp: () => this.pan(0, panStep),
        ArrowDown: () => this.pan(0, -panStep),
        "+": () => this.zoom(keyStep),
        "=": () => this.zoom(keyStep),
        "-": () => this.zoom(1 / keyStep),
        0: () => this.fit(),
      }[event.key];
      if (action && !event.ctrlKey && !event.metaKey && !event.altKey) {
        event.preventDefault();
        action();
      }
    });
  }
}

function clamp(value, low, high) {
  return Math.min(high, Math.max(low, value));
}
