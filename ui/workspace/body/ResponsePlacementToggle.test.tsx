import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { RESPONSE_LAYOUT_EVENT, broadcastResponsePlacement } from "../../tabs";
import { ResponsePlacementToggle } from "./ResponsePlacementToggle";

const RESPONSE_PLACEMENT_KEY = "quvo-pm-response-placement";
const BELOW = "Response below — switch to side";
const BESIDE = "Response on the side — switch to below";

afterEach(() => localStorage.clear());

describe("the response placement toggle", () => {
  it("on its own stores and announces the next placement, and follows changes made elsewhere", () => {
    const heard = vi.fn();
    window.addEventListener(RESPONSE_LAYOUT_EVENT, heard);
    render(<ResponsePlacementToggle />);
    fireEvent.click(screen.getByRole("button", { name: BELOW }));
    expect(localStorage.getItem(RESPONSE_PLACEMENT_KEY)).toBe("right");
    expect((heard.mock.calls[0]![0] as CustomEvent).detail).toEqual({ placement: "right" });
    expect(screen.getByRole("button", { name: BESIDE })).toBeInTheDocument();
    act(() => broadcastResponsePlacement("bottom"));
    expect(screen.getByRole("button", { name: BELOW })).toBeInTheDocument();
    window.removeEventListener(RESPONSE_LAYOUT_EVENT, heard);
  });

  it("with a caller of its own only tells the caller, and shows the placement it is given", () => {
    const onChange = vi.fn();
    const heard = vi.fn();
    window.addEventListener(RESPONSE_LAYOUT_EVENT, heard);
    const { rerender } = render(<ResponsePlacementToggle placement="right" onChange={onChange} />);
    fireEvent.click(screen.getByRole("button", { name: BESIDE }));
    expect(onChange).toHaveBeenCalledWith("bottom");
    expect(heard).not.toHaveBeenCalled();
    expect(localStorage.getItem(RESPONSE_PLACEMENT_KEY)).toBeNull();
    rerender(<ResponsePlacementToggle placement="bottom" onChange={onChange} />);
    expect(screen.getByRole("button", { name: BELOW })).toBeInTheDocument();
    window.removeEventListener(RESPONSE_LAYOUT_EVENT, heard);
  });
});
