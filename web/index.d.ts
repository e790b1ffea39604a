// The promise API of the zelvan package.

export interface EngineOptions {
  /** engine64's protocol, byte for byte, instead of zelvan's. */
  exact?: boolean;
  /** Browser only: where zelvan.worker.js is (default: 'zelvan.worker.js', beside the page). */
  workerUrl?: string | URL;
}

export interface Engine {
  /** Sends one input line (without its line feed). */
  send(line: string): void;
  /** Calls fn with every output line; returns a function that removes it again. */
  onLine(fn: (line: string) => void): () => void;
  /** The next output line that is pattern or begins with pattern and a space, or matches it. */
  waitFor(pattern: string | RegExp): Promise<string>;
  /** Sends isready and settles on the engine's readyok. */
  ready(): Promise<void>;
  /** Sends quit and settles with the engine's exit status once it has ended. */
  quit(): Promise<number | null>;
  /** Ends the engine at once. */
  terminate(): void;
}

/** Starts an engine in a worker and settles once it has answered uci with uciok. */
export function createEngine(options?: EngineOptions): Promise<Engine>;
