// The page's script: the program starts in ui/app/.
import "./app/main";
