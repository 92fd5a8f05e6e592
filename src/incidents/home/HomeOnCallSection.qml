import QtQuick
import Tollvane.Ui
import Tollvane.Incidents.Home

// Who is on call now, and the way to the security posture.
GroupedSection {
    id: section
    required property HomeController controller
    title: "On-call"

    GroupedRow {
        objectName: "home-oncall-row"
        iconName: section.controller.onCallRowIcon
        title: section.controller.onCallRowTitle
        subtitle: section.controller.onCallRowSubtitle
        pressable: true
        onPress: section.controller.openOnCall()
    }
    GroupedRow {
        objectName: "home-security-row"
        iconName: section.controller.securityIcon
        title: "Security Posture"
        subtitle: "Device hardening & workspace findings"
        pressable: true
        isLast: true
        onPress: section.controller.openObserve("Security")
    }
}
