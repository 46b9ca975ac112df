import {
  cancelPending,
  emitExampleEvent,
  emitRequestEvent,
  registerReorderCoordinator,
  shouldSkipBroadcast,
  subscribeExampleEvents,
  subscribeRequestEvents,
  type RequestEvent,
} from "./syncListeners";

afterEach(() => registerReorderCoordinator(null));

test("listeners hear events in subscription order, survive a failing neighbour and stop after removal", () => {
  const heard: string[] = [];
  const event: RequestEvent = { workspaceId: 1, requestId: 7, event: "request.updated" };
  const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
  const stops = [
    subscribeRequestEvents((e) => heard.push(`a${e.requestId}`)),
    subscribeRequestEvents(() => {
      throw new Error("broken tab");
    }),
    subscribeRequestEvents((e) => heard.push(`b${e.requestId}`)),
  ];
  const selfRemoving = subscribeRequestEvents(() => {
    heard.push("once");
    selfRemoving();
  });
  try {
    emitRequestEvent(event);
    emitRequestEvent(event);
    expect(heard).toEqual(["a7", "b7", "once", "a7", "b7"]);
    expect(warn).toHaveBeenCalledTimes(2);
    for (const stop of stops) stop();
    emitRequestEvent(event);
    expect(heard).toHaveLength(5);
  } finally {
    for (const stop of stops) stop();
    warn.mockRestore();
  }
});

test("the example set is separate from the request set", () => {
  const requests: unknown[] = [];
  const examples: unknown[] = [];
  const stopRequests = subscribeRequestEvents((e) => requests.push(e));
  const stopExamples = subscribeExampleEvents((e) => examples.push(e));
  emitExampleEvent({ workspaceId: 1, requestId: 2, exampleId: 3, event: "example.created" });
  stopRequests();
  stopExamples();
  expect(requests).toEqual([]);
  expect(examples).toEqual([{ workspaceId: 1, requestId: 2, exampleId: 3, event: "example.created" }]);
});

test("the coordinator forwards to the one registered, and answers false with none", () => {
  expect(shouldSkipBroadcast(4)).toBe(false);
  expect(() => cancelPending(4)).not.toThrow();
  const cancelled: number[] = [];
  registerReorderCoordinator({ cancelPending: (id) => cancelled.push(id), shouldSkipBroadcast: (id) => id === 4 });
  registerReorderCoordinator({ cancelPending: (id) => cancelled.push(id * 10), shouldSkipBroadcast: (id) => id === 5 });
  cancelPending(4);
  expect(cancelled).toEqual([40]);
  expect([shouldSkipBroadcast(4), shouldSkipBroadcast(5)]).toEqual([false, true]);
});
