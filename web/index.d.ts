// The promise API of the zelvan package.

export interface EngineOptions {
  /** engine64's protocol, byte for byte, instead of zelvan's. */
  exact?: boolean;
  /** Browser only: where zelvan.worker.js is (default: 'zelvan.worker.js', beside the page). */
  workerUrl?: string | URL;
  /**
   * How a running search reads the lines sent to it: 'ring' (a SharedArrayBuffer, in Node and in
   * a cross-origin isolated page), 'jspi' (JavaScript Promise Integration) or 'asyncify' (the
   * fallback module). Default: the best the host has.
   */
  input?: 'ring' | 'jspi' | 'asyncify';
}

/** One option line of the engine's answer to uci. */
export interface EngineOption {
  name: string;
  type?: string;
  default?: string;
  min?: number;
  max?: number;
  /** The values of a combo option. */
  var: string[];
}

export interface Engine {
  /** The input the engine was started with. */
  readonly input: 'ring' | 'jspi' | 'asyncify';
  /** The engine's id lines: name and author. */
  readonly id: { name?: string; author?: string };
  /** The engine's option lines, in its order. */
  readonly options: EngineOption[];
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
  /** Browser only: the files the engine left in its working directory, once it has ended. */
  files(): Array<[string, number]> | null;
  /** Ends the engine at once. */
  terminate(): void;
}

/** Starts an engine in a worker and settles once it has answered uci with uciok. */
export function createEngine(options?: EngineOptions): Promise<Engine>;
