// The blocking dialog shown after the service refused the member's token.
import { Clock, LogIn } from "lucide-react";
import { useNavigate } from "react-router";
import { Button, Modal, ModalBody, ModalFooter } from "../foundation";
import { SessionExpiredStore, resetSessionGuard } from "./session";

export function SessionExpiredModal() {
  const isOpen = SessionExpiredStore((s) => s.isOpen);
  const navigate = useNavigate();
  return (
    <Modal
      isOpen={isOpen}
      isDismissable={false}
      hideCloseButton
      size="none"
      className="max-w-[400px]"
      aria-label="Session expired"
    >
      <div className="flex flex-col gap-2 px-6 pt-5 pb-2">
        <span className="inline-flex w-fit items-center gap-1 rounded-full bg-warning/20 px-2 py-0.5 text-[11px] font-medium text-warning">
          <Clock size={12} aria-hidden="true" />
          Session expired
        </span>
        <h2 className="text-[17px] font-semibold text-pm-text">Your session has ended</h2>
      </div>
      <ModalBody className="border-t-0 pt-0 text-[13px]">
        Your sign-in is no longer valid. Sign in again to keep working in Quvo.
      </ModalBody>
      <ModalFooter>
        <Button
          color="primary"
          fullWidth
          startContent={<LogIn size={16} />}
          onPress={() => {
            resetSessionGuard();
            void navigate("/login", { replace: true });
          }}
        >
          Sign in again
        </Button>
      </ModalFooter>
    </Modal>
  );
}
