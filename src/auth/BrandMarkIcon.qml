import QtQuick
import Tollvane.Ui

// The mascot on a 64-unit grid: navy tile, two eyes with amber pupils, a beak and two brows.
// The pupils blink every 6790 ms unless the system asks for reduced motion.
Item {
    id: mark
    property int size: 28
    readonly property real unit: size / 64
    property bool blinking: false

    width: size
    height: size
    implicitWidth: size
    implicitHeight: size
    Accessible.role: Accessible.Graphic
    Accessible.name: "Vesperline brand mark"

    Canvas {
        id: face
        anchors.fill: parent
        antialiasing: true
        onWidthChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d");
            const u = mark.unit;
            ctx.reset();
            ctx.fillStyle = "#23255C";
            ctx.beginPath();
            ctx.roundedRect(0, 0, 64 * u, 64 * u, 16 * u, 16 * u);
            ctx.fill();
            ctx.fillStyle = "#F6F3EA";
            for (const cx of [21, 43]) {
                ctx.beginPath();
                ctx.arc(cx * u, 28 * u, 10 * u, 0, 2 * Math.PI);
                ctx.fill();
            }
            ctx.fillStyle = "#F5A623";
            ctx.beginPath();
            ctx.moveTo(26 * u, 46 * u);
            ctx.lineTo(32 * u, 37 * u);
            ctx.lineTo(38 * u, 46 * u);
            ctx.closePath();
            ctx.fill();
            ctx.strokeStyle = "#F6F3EA";
            ctx.lineWidth = 4 * u;
            ctx.lineCap = "round";
            ctx.beginPath();
            ctx.moveTo(10 * u, 14 * u);
            ctx.lineTo(19 * u, 21 * u);
            ctx.moveTo(54 * u, 14 * u);
            ctx.lineTo(45 * u, 21 * u);
            ctx.stroke();
        }
    }

    Rectangle {
        id: leftPupil
        x: (21 - 4.5) * mark.unit
        y: (28 - 4.5) * mark.unit
        width: 9 * mark.unit
        height: width
        radius: width / 2
        color: "#F5A623"
        transform: Scale {
            origin.y: 4.5 * mark.unit
            yScale: mark.blinking ? 0.08 : 1
        }
    }
    Rectangle {
        id: rightPupil
        x: (43 - 4.5) * mark.unit
        y: (28 - 4.5) * mark.unit
        width: 9 * mark.unit
        height: width
        radius: width / 2
        color: "#F5A623"
        transform: Scale {
            origin.y: 4.5 * mark.unit
            yScale: mark.blinking ? 0.08 : 1
        }
    }

    // 6510 ms open, 210 ms squashed, 280 ms open, then again.
    Timer {
        id: blinkTimer
        property int phase: 0
        interval: 6510
        running: mark.visible && !Theme.reducedMotion
        repeat: false
        onRunningChanged: if (!running) { phase = 0; interval = 6510; mark.blinking = false; }
        onTriggered: {
            if (phase === 0) {
                mark.blinking = true;
                phase = 1;
                interval = 210;
            } else if (phase === 1) {
                mark.blinking = false;
                phase = 2;
                interval = 280;
            } else {
                phase = 0;
                interval = 6510;
            }
            start();
        }
    }
}
