// The documentation export page: pick a project of the active workspace, brand the page,
// preview it, and save the generated HTML. Nothing here is stored: every visit starts afresh.
import {
  ArrowLeft,
  ArrowRight,
  Check,
  Download,
  Eye,
  FolderOpen,
  Layers,
  Palette,
  type LucideIcon,
} from "lucide-react";
import { useMemo, useState } from "react";
import { useNavigate } from "react-router";
import { BrandLogo, Button, cx, toast } from "../foundation";
import { useWorkspaceTree, type Project } from "../service";
import { useActiveWorkspace } from "../sync";
import { buildDocsHtml } from "./generator/buildDocsHtml";
import { defaultDocsConfig, type DocsConfig } from "./generator/docsConfig";
import { saveHtmlFile } from "./saveHtmlFile";
import { DocsBrandingForm } from "./wizard/DocsBrandingForm";
import { DocsDoneView } from "./wizard/DocsDoneView";
import { DocsPreview } from "./wizard/DocsPreview";
import { DocsProjectPicker } from "./wizard/DocsProjectPicker";
import { docsFileName, projectCounts, sampleEndpoints } from "./wizard/projectSummary";

type Step = "select" | "brand" | "preview";

const STEPS: {
  key: Step;
  label: string;
  icon: LucideIcon;
  headingIcon: LucideIcon;
  title: string;
  sentence: string;
}[] = [
  {
    key: "select",
    label: "Select Project",
    icon: Layers,
    headingIcon: FolderOpen,
    title: "Choose a Project",
    sentence: "Select the project you want to export as API documentation.",
  },
  {
    key: "brand",
    label: "Customize",
    icon: Palette,
    headingIcon: Palette,
    title: "Customize Your Docs",
    sentence: "Personalize the look and feel of your exported documentation.",
  },
  {
    key: "preview",
    label: "Preview",
    icon: Eye,
    headingIcon: Eye,
    title: "Preview & Export",
    sentence: "Review your documentation before exporting.",
  },
];

const EMPTY_COUNTS = { endpoints: 0, folders: 0, secured: 0, environments: 0 };

function StepIndicator({
  current,
  isComplete,
  onGo,
}: {
  current: number;
  isComplete: boolean;
  onGo: (index: number) => void;
}) {
  return (
    <nav aria-label="Export steps" className="flex items-center justify-center gap-0 py-4">
      {STEPS.map((step, index) => {
        const state = index === current ? "current" : index < current ? "done" : "later";
        const Icon = step.icon;
        return (
          <div key={step.key} className="flex items-center">
            {index > 0 && <span className={cx("mx-1 h-px w-8", index < current ? "bg-pm-orange" : "bg-pm-border")} />}
            <button
              type="button"
              data-step={step.key}
              data-state={state}
              aria-current={state === "current" ? "step" : undefined}
              disabled={state === "later" && !isComplete}
              onClick={() => state !== "later" && onGo(index)}
              className={cx(
                "flex items-center gap-2 rounded-full px-3 py-1.5 text-xs font-medium disabled:opacity-60",
                state === "current" && "bg-pm-orange/10 text-pm-orange",
                state === "done" && "bg-pm-orange/5 text-pm-orange",
                state === "later" && "text-pm-muted",
              )}
            >
              <span
                className={cx(
                  "flex h-5 w-5 items-center justify-center rounded-full text-[10px] font-bold",
                  state === "current" && "bg-pm-orange text-white",
                  state === "done" && "bg-pm-orange/20",
                  state === "later" && "bg-pm-bg-3 text-pm-muted",
                )}
              >
                {state === "done" ? <Check size={12} strokeWidth={3} /> : index + 1}
              </span>
              <Icon size={14} />
              <span className="hidden min-[640px]:inline">{step.label}</span>
            </button>
          </div>
        );
      })}
    </nav>
  );
}

export function DocsExportPage() {
  const navigate = useNavigate();
  const { activeId } = useActiveWorkspace();
  const tree = useWorkspaceTree(activeId);
  const [step, setStep] = useState<Step | "done">("select");
  const [project, setProject] = useState<Project | null>(null);
  const [config, setConfig] = useState<DocsConfig>(() => ({ ...defaultDocsConfig }));
  const [generating, setGenerating] = useState(false);
  const [savedPath, setSavedPath] = useState<string | null>(null);

  const counts = useMemo(() => (project ? projectCounts(project) : EMPTY_COUNTS), [project]);
  const samples = useMemo(() => (project ? sampleEndpoints(project) : []), [project]);

  const back = () => navigate(-1);
  const change = (changes: Partial<DocsConfig>) => setConfig((current) => ({ ...current, ...changes }));
  const pick = (picked: Project) => {
    setProject(picked);
    change({ projectName: picked.name, logoText: (Array.from(picked.name)[0] ?? "").toUpperCase() });
  };

  const generate = async () => {
    if (!project || !tree.data || generating) return;
    setGenerating(true);
    try {
      const html = buildDocsHtml(project, config);
      const result = await saveHtmlFile(docsFileName(config.projectName), html);
      if (result.status === "saved") {
        setSavedPath(result.path);
        setStep("done");
        toast.success("Document generated successfully!");
      }
    } catch {
      toast.error("Failed to export document");
    } finally {
      setGenerating(false);
    }
  };

  if (step === "done") {
    return (
      <DocsDoneView
        config={config}
        counts={counts}
        savedPath={savedPath ?? ""}
        onBack={back}
        onExportAnother={() => {
          setSavedPath(null);
          setProject(null);
          setStep("select");
        }}
      />
    );
  }

  const index = STEPS.findIndex((s) => s.key === step);
  const current = STEPS[index]!;
  const complete = step === "select" ? project !== null : step === "brand" ? config.projectName.trim() !== "" : false;
  const HeadingIcon = current.headingIcon;

  return (
    <div className="pm-app flex h-screen flex-col bg-pm-bg">
      <header className="flex h-14 shrink-0 items-center justify-between border-b border-pm-border px-4">
        <BrandLogo title="Quvo" subtitle="Docs Generator" />
        <Button size="sm" variant="light" startContent={<ArrowLeft size={14} />} onPress={back}>
          Back
        </Button>
      </header>
      <StepIndicator current={index} isComplete={complete} onGo={(to) => setStep(STEPS[to]!.key)} />
      <main className="flex-1 overflow-y-auto px-4 pb-6">
        <div className="mx-auto flex w-full max-w-[42rem] flex-col gap-6">
          <div className="flex items-center gap-4">
            <span className="flex h-12 w-12 shrink-0 items-center justify-center rounded-xl bg-pm-orange/10 text-pm-orange">
              <HeadingIcon size={22} />
            </span>
            <div>
              <h1 className="text-lg font-bold text-pm-text">{current.title}</h1>
              <p className="text-sm text-pm-muted">{current.sentence}</p>
            </div>
          </div>
          {step === "select" && (
            <DocsProjectPicker
              workspace={tree.data}
              isLoading={tree.isPending}
              selectedProjectId={project?.id ?? null}
              onSelect={pick}
            />
          )}
          {step === "brand" && <DocsBrandingForm config={config} onChange={change} />}
          {step === "preview" && project && <DocsPreview config={config} counts={counts} samples={samples} />}
        </div>
      </main>
      <footer className="flex h-16 shrink-0 items-center justify-between border-t border-pm-border px-4">
        <Button
          variant="flat"
          startContent={<ArrowLeft size={14} />}
          isDisabled={index === 0}
          onPress={() => setStep(STEPS[index - 1]!.key)}
        >
          Previous
        </Button>
        {step === "preview" ? (
          <Button
            color="primary"
            startContent={<Download size={14} />}
            isLoading={generating}
            isDisabled={generating}
            onPress={() => void generate()}
          >
            Generate Document
          </Button>
        ) : (
          <Button
            color="primary"
            endContent={<ArrowRight size={14} />}
            isDisabled={!complete}
            onPress={() => setStep(STEPS[index + 1]!.key)}
          >
            Next
          </Button>
        )}
      </footer>
    </div>
  );
}
