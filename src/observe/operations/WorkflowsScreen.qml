// The column components read the controller by its id, which qmllint does not follow into an
// inline Component.
// qmllint disable unqualified
import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Observe.Operations

// Workflows and automation: incident workflows, runner jobs, their executions and approvals.
OperationsScaffold {
    id: screen
    objectName: "workflows-screen"
    title: "Workflows"
    backLabel: "Observe"
    feedbackTitle: "Workflow"
    controller: WorkflowsController { id: ctrl }

    component ItemTitle: Text {
        Layout.fillWidth: true
        color: Theme.colors.textPrimary
        font.pixelSize: Tokens.fontBody
        font.weight: Font.Bold
        elide: Text.ElideRight
    }
    component ItemLine: Text {
        Layout.fillWidth: true
        color: Theme.colors.textMuted
        font.pixelSize: Tokens.fontCaption
        wrapMode: Text.Wrap
    }

    ResponsiveColumns {
        Layout.fillWidth: true
        primary: Component {
            ColumnLayout {
                spacing: 8
                SectionLabel { text: "Automation workflows (" + ctrl.workflowCount + ")" }
                EmptyState {
                    Layout.fillWidth: true
                    visible: ctrl.workflowCount === 0
                    title: "No workflows configured"
                    subtitle: "Create automated incident workflows in Console to auto-trigger war rooms, tickets, and status updates."
                }
                Repeater {
                    model: ctrl.workflows
                    delegate: Card {
                        id: wf
                        required property string key
                        required property string name
                        required property bool active
                        required property string line
                        Layout.fillWidth: true
                        RowLayout {
                            Layout.fillWidth: true
                            ItemTitle { text: wf.name }
                            Pill { text: wf.active ? "ACTIVE" : "PAUSED"; tone: wf.active ? "success" : "muted" }
                        }
                        ItemLine { text: wf.line }
                        RowButton {
                            objectName: "btn-run-wf-" + wf.key
                            visible: !ctrl.readOnly
                            label: "Run now"
                            busyLabel: "Running…"
                            busy: ctrl.busyKey === wf.key
                            enabled: ctrl.busyKey.length === 0
                            onClicked: ctrl.runWorkflow(wf.key)
                        }
                    }
                }
                SectionLabel { text: "Process Automation Runner (" + ctrl.jobCount + ")" }
                EmptyState {
                    Layout.fillWidth: true
                    visible: ctrl.jobCount === 0
                    title: "No runner jobs yet"
                    subtitle: "Create SSH, Ansible, Kubernetes, or VPC agent remediation jobs in Console."
                }
                Repeater {
                    model: ctrl.jobs
                    delegate: Card {
                        id: job
                        required property string key
                        required property string name
                        required property string kind
                        required property string line
                        Layout.fillWidth: true
                        RowLayout {
                            Layout.fillWidth: true
                            ItemTitle { text: job.name }
                            Pill { text: job.kind }
                        }
                        ItemLine { text: job.line }
                        RowButton {
                            objectName: "btn-trigger-job-" + job.key
                            visible: !ctrl.readOnly
                            label: "Trigger job"
                            busyLabel: "Starting…"
                            busy: ctrl.busyKey === job.key
                            enabled: ctrl.busyKey.length === 0
                            onClicked: screen.confirm("Trigger runner job?",
                                                      "Run “" + job.name + "” on " + job.line + " now?",
                                                      "Trigger job", true, () => ctrl.triggerJob(job.key))
                        }
                    }
                }
            }
        }
        secondary: Component {
            ColumnLayout {
                spacing: 8
                SectionLabel { text: "Recent executions (" + ctrl.runs.count + ")" }
                EmptyState {
                    Layout.fillWidth: true
                    visible: ctrl.runs.count === 0
                    title: "No workflow runs yet"
                    subtitle: "Triggered workflow executions appear here."
                }
                Repeater {
                    model: ctrl.runs
                    delegate: Card {
                        id: run
                        required property string key
                        required property string title
                        required property string status
                        required property string tone
                        required property string time
                        Layout.fillWidth: true
                        RowLayout {
                            Layout.fillWidth: true
                            ItemTitle { text: run.title }
                            Pill { text: run.status; tone: run.tone }
                        }
                        ItemLine { visible: run.time.length > 0; text: run.time }
                    }
                }
                SectionLabel {
                    visible: ctrl.executionCount > 0
                    text: "Runner executions (" + ctrl.executionCount + ")"
                }
                Repeater {
                    model: ctrl.executions
                    delegate: Card {
                        id: exec
                        required property string key
                        required property string title
                        required property string status
                        required property string tone
                        required property string command
                        required property string output
                        required property bool awaiting
                        Layout.fillWidth: true
                        RowLayout {
                            Layout.fillWidth: true
                            ItemTitle { text: exec.title }
                            Pill { text: exec.status; tone: exec.tone }
                        }
                        ItemLine {
                            visible: exec.command.length > 0
                            text: exec.command
                            font.family: "monospace"
                            maximumLineCount: 2
                            elide: Text.ElideRight
                        }
                        ItemLine {
                            visible: exec.output.length > 0
                            text: exec.output
                            maximumLineCount: 3
                            elide: Text.ElideRight
                        }
                        RowLayout {
                            visible: exec.awaiting && !ctrl.readOnly
                            spacing: 8
                            RowButton {
                                objectName: "btn-approve-run-" + exec.key
                                label: "Approve"
                                tone: "success"
                                busy: ctrl.busyKey === exec.key
                                enabled: ctrl.busyKey.length === 0
                                onClicked: screen.confirm("Approve automation run?",
                                                          "The runner executes " + (exec.command.length > 0 ? exec.command : exec.title) + " once approved.",
                                                          "Approve", true, () => ctrl.approveRun(exec.key))
                            }
                            RowButton {
                                objectName: "btn-reject-run-" + exec.key
                                label: "Reject"
                                tone: "danger"
                                enabled: ctrl.busyKey.length === 0
                                onClicked: screen.confirm("Reject automation run?", "Reject the run of " + exec.title + "?",
                                                          "Reject", true, () => ctrl.rejectRun(exec.key))
                            }
                        }
                    }
                }
            }
        }
    }
}
