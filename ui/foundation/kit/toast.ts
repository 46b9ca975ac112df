// Toasts of every screen: the area itself is rendered by ThemeProvider (top centre, 2 s).
export { toast } from "sonner";
