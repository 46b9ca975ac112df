// For tests only: a stand-in for the realtime client with the parts the interface uses: a
// connection with states and events, private channels with listeners, and disconnect.
type Handler = (data?: unknown) => void;

class Emitter {
  private handlers = new Map<string, Set<Handler>>();
  bind(event: string, handler: Handler): this {
    const set = this.handlers.get(event) ?? new Set();
    set.add(handler);
    this.handlers.set(event, set);
    return this;
  }
  unbind(event: string, handler: Handler): this {
    this.handlers.get(event)?.delete(handler);
    return this;
  }
  emit(event: string, data?: unknown): void {
    for (const handler of [...(this.handlers.get(event) ?? [])]) handler(data);
  }
  count(event: string): number {
    return this.handlers.get(event)?.size ?? 0;
  }
}

export class FakeConnection extends Emitter {
  state = "initialized";
  connection: { transport: { socket: { readyState: number } } } | null = null;
  /** Moves to a state as the client reports it; "connected" comes with an open socket. */
  setState(state: string): void {
    const previous = this.state;
    this.state = state;
    this.connection = state === "connected" ? { transport: { socket: { readyState: 1 } } } : this.connection;
    this.emit("state_change", { previous, current: state });
    this.emit(state);
  }
}

export class FakeChannel extends Emitter {
  constructor(readonly name: string) {
    super();
  }
}

export default class FakePusher {
  static instances: FakePusher[] = [];
  readonly connection = new FakeConnection();
  readonly channels = new Map<string, FakeChannel>();
  readonly left: string[] = [];
  readonly createdAt = Date.now();
  disconnected = false;
  constructor(
    readonly key: string,
    readonly options: Record<string, unknown>,
  ) {
    FakePusher.instances.push(this);
  }
  subscribe(name: string): FakeChannel {
    const channel = this.channels.get(name) ?? new FakeChannel(name);
    this.channels.set(name, channel);
    return channel;
  }
  unsubscribe(name: string): void {
    this.left.push(name);
    this.channels.delete(name);
  }
  disconnect(): void {
    this.disconnected = true;
  }
  static latest(): FakePusher {
    return FakePusher.instances[FakePusher.instances.length - 1]!;
  }
}
