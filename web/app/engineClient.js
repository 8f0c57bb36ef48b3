// The page's side of the engine worker. One job at a time: a newer run
// supersedes a running one by ending its worker and starting a fresh one
// (the engine cannot be interrupted inside a run); the compiled module is
// kept, so a fresh worker starts in moments.

const workerUrl = new URL("./engineWorker.js", import.meta.url);

export class Superseded extends Error {
  constructor() {
    super("superseded by a newer run");
    this.name = "Superseded";
  }
}

export class EngineClient {
  // onProgress(phase, fraction), onPicture(which, svgText): for the running job.
  constructor({ onProgress = () => {}, onPicture = () => {} } = {}) {
    this.onProgress = onProgress;
    this.onPicture = onPicture;
    this.wasmModule = null;
    this.description = null;
    this.job = null;
    this.nextId = 1;
    this.ready = this.#start();
  }

  // The plug-in's About text, filter name and dialog fields (describe()).
  async describe() {
    await this.ready;
    return this.description;
  }

  get busy() {
    return this.job !== null;
  }

  // Runs the engine on doc ({key, name, file}); resolves with
  // {result, picture}, rejects with Superseded when a newer run comes first.
  async run(doc, options, pictures = {}) {
    if (this.job || this.startFailed) this.#restart();
    const id = this.nextId++;
    const done = new Promise((resolve, reject) => {
      this.job = { id, resolve, reject };
    });
    done.catch(() => {});
    try {
      await this.ready;
    } catch (error) {
      if (this.job?.id === id) this.job = null;
      throw error;
    }
    if (this.job?.id === id) this.worker.postMessage({ type: "run", id, doc, options, pictures });
    return done;
  }

  #start() {
    this.startFailed = false;
    const worker = new Worker(workerUrl, { name: "pelvaro-engine" });
    this.worker = worker;
    let started = false;
    const ready = new Promise((resolve, reject) => {
      const fail = (message) => {
        if (this.worker !== worker) return;
        worker.terminate();
        const job = this.job;
        this.job = null;
        job?.reject(new Error(message));
        if (started) {
          // Whatever state the engine was left in, the next run gets a fresh one.
          this.ready = this.#start();
        } else {
          this.startFailed = true;
          reject(new Error(message));
        }
      };
      worker.onmessage = ({ data }) => {
        if (data.type === "ready") {
          started = true;
          this.description = data.description;
          resolve();
        } else if (data.type === "failed") {
          fail(data.message);
        } else {
          this.#receive(data);
        }
      };
      worker.onerror = (event) => {
        event.preventDefault();
        fail(`The engine stopped: ${event.message || "its script could not be loaded"}`);
      };
    });
    ready.catch(() => {});
    worker.postMessage({ type: "start", wasmModule: this.wasmModule });
    return ready;
  }

  #restart() {
    this.worker.terminate();
    this.job?.reject(new Superseded());
    this.job = null;
    this.ready = this.#start();
  }

  #receive(data) {
    const current = this.job && data.id === this.job.id;
    switch (data.type) {
      case "compiled":
        this.wasmModule = data.module;
        break;
      case "progress":
        if (current) this.onProgress(data.phase, data.fraction);
        break;
      case "picture":
        if (current) this.onPicture(data.which, data.svg);
        break;
      case "result":
        if (current) {
          const job = this.job;
          this.job = null;
          job.resolve({ result: data.result, picture: data.picture });
        }
        break;
    }
  }
}
